#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tavrin {

// What a conversation export needs of the page it reads: whether the page is still there,
// and its four export scripts. The page bridge implements it over the hosted web view.
class ConversationPage {
public:
    enum class Script {
        scrollToBottom,     // {scrolled: true} or {scrolled: false, error: "Container not found"}
        extractMessages,    // JSON text of the rendered messages
        scrollToTop,        // as scrollToBottom
        conversationTitle,  // the title text, or "Conversation"
    };
    // The script's value, or the page's error.
    struct Answer {
        nlohmann::json value;
        std::optional<std::string> error;
    };
    using Completion = std::function<void(Answer)>;

    virtual ~ConversationPage() = default;
    virtual bool isAvailable() const = 0;
    // `completion` runs once, later, on the main thread.
    virtual void run(Script script, Completion completion) = 0;
};

}  // namespace tavrin

#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tavrin {

// What a conversation export needs of the page it reads: whether the page is still there,
// its export scripts, a wait for its messages to settle, and the user's scroll position to
// put back afterwards. The page bridge implements it over the hosted web view.
class ConversationPage {
public:
    enum class Script {
        scrollToBottom,     // {scrolled: true} or {scrolled: false, error: "Container not found"}
        extractMessages,    // JSON text of the rendered messages
        scrollToTop,        // as scrollToBottom
        conversationTitle,  // the title text, or "Conversation"
        scrollPosition,     // where the user has scrolled the conversation to, as a value for restoreScroll
    };
    // How long `settle` may wait.
    struct SettleLimits {
        // A change counts as done once nothing more has changed for this long.
        std::chrono::milliseconds quiet{25};
        // When nothing has changed for this long, nothing is coming.
        std::chrono::milliseconds idle{250};
        // Never longer than this.
        std::chrono::milliseconds limit{1000};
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
    // Waits until the page's rendered messages stop changing. Answers {changed (bool),
    // firstChangeMs (time to the first change, or -1), waitedMs}.
    virtual void settle(const SettleLimits& limits, Completion completion) = 0;
    // Scrolls back to a position the scrollPosition script answered.
    virtual void restoreScroll(const nlohmann::json& position, Completion completion) = 0;
};

}  // namespace tavrin

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/ChatConversation.hpp"
#include "core/Logger.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

// Reads the conversations listed in the page's side navigation.
class ChatConversationScraper {
public:
    // Either the conversations in page order, or the evaluation's error.
    using Completion =
        std::function<void(std::vector<ChatConversation> conversations, std::optional<std::string> error)>;

    ChatConversationScraper();

    // Runs the conversation list script; the completion runs once on the main thread.
    void scrape(WebKitWebView* webView, Completion completion) const;

    // The conversations of a script answer: entries with a missing or mistyped field are left
    // out; an answer that is not a list of objects gives nothing.
    static std::optional<std::vector<ChatConversation>> parse(const nlohmann::json& answer);

    const Logger& logger() const { return logger_; }

private:
    Logger logger_;
};

}  // namespace tavrin

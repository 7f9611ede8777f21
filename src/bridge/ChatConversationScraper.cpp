/*
 * Turns the answer of the page's conversation-list script into ChatConversation values. scrape
 * evaluates the script through ScriptEvaluator and passes the JSON to parse. It then reports one
 * outcome to the completion: the evaluation error, an empty list when the answer has the wrong
 * shape, or the parsed list.
 */
#include "bridge/ChatConversationScraper.hpp"

#include "bridge/PageFeatureScripts.hpp"
#include "bridge/ScriptEvaluator.hpp"

namespace tavrin {

ChatConversationScraper::ChatConversationScraper() : logger_("ChatConversationScraper") {}

// A non-array answer or any non-object entry rejects the whole answer, while an object lacking id,
// title, url or isPinned, or holding a wrong type, is only skipped; for example
// [{id,title,url,isPinned:true}, {id:1}] yields one conversation.
std::optional<std::vector<ChatConversation>> ChatConversationScraper::parse(const nlohmann::json& answer) {
    if (!answer.is_array()) return std::nullopt;
    std::vector<ChatConversation> conversations;
    for (const auto& entry : answer) {
        if (!entry.is_object()) return std::nullopt;
        auto id = entry.find("id");
        auto title = entry.find("title");
        auto url = entry.find("url");
        auto pinned = entry.find("isPinned");
        if (id == entry.end() || !id->is_string() || title == entry.end() || !title->is_string() ||
            url == entry.end() || !url->is_string() || pinned == entry.end() || !pinned->is_boolean()) {
            continue;
        }
        conversations.push_back(ChatConversation{id->get<std::string>(), title->get<std::string>(),
                                                 url->get<std::string>(), pinned->get<bool>()});
    }
    return conversations;
}

void ChatConversationScraper::scrape(WebKitWebView* webView, Completion completion) const {
    // Copied so the callback holds its own logger and does not depend on this scraper still
    // existing when the script answers.
    Logger logger = logger_;
    ScriptEvaluator::evaluateJavaScript(
        webView, PageFeatureScripts::conversationListScript,
        [logger, completion = std::move(completion)](ScriptResult result) {
            if (result.failed()) {
                logger.error("Error scraping conversations: " + *result.error);
                completion({}, result.error);
                return;
            }
            auto conversations = parse(result.value);
            // A malformed answer reaches the completion as an empty list with no error text, the
            // same as a page listing no conversations.
            if (!conversations) {
                logger.warning("Failed to parse conversations from JavaScript result");
                completion({}, std::nullopt);
                return;
            }
            logger.info("Successfully scraped " + std::to_string(conversations->size()) + " conversations");
            completion(std::move(*conversations), std::nullopt);
        });
}

}  // namespace tavrin

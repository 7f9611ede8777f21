/*
 * Keeps an in-memory list of the page's conversations, filled by one asynchronous scrape at a time
 * and filtered by title for the palette. refresh sets isLoading and emits changed. The scraper's
 * callback then either keeps the old list on an evaluation error, or stores a pinned-first copy
 * with a timestamp; both paths clear isLoading and emit again.
 */
#include "bridge/ChatConversationCacheManager.hpp"

#include <glibmm/ustring.h>

namespace tavrin {

ChatConversationCacheManager::ChatConversationCacheManager() : logger_("ChatConversationCacheManager") {}

WebKitWebView* ChatConversationCacheManager::webView() const { return webView_.get(); }

void ChatConversationCacheManager::setWebView(WebKitWebView* webView) { webView_.set(webView); }

void ChatConversationCacheManager::refresh() {
    WebKitWebView* page = webView();
    if (!page) {
        logger_.warning("Cannot refresh conversations: WebView not set");
        return;
    }
    if (isLoading_) {
        logger_.debug("Refresh already in progress, skipping");
        return;
    }
    // Set before the scrape starts, so a second refresh in the meantime returns early; every path
    // of the callback clears it again.
    isLoading_ = true;
    changed_.emit();

    // The callback is checked against this token first, so a late answer touches no member once
    // the guard has let go.
    std::weak_ptr<char> alive = lifetime_.token();
    scraper_.scrape(page, [this, alive](std::vector<ChatConversation> result, std::optional<std::string> error) {
        if (!alive.lock()) return;
        if (error) {
            logger_.error("Failed to refresh conversations: " + *error);
            isLoading_ = false;
            changed_.emit();
            return;
        }
        // Two passes keep page order within each group: entries a, b (pinned), c become b, a, c.
        std::vector<ChatConversation> ordered;
        ordered.reserve(result.size());
        for (const auto& conversation : result) {
            if (conversation.isPinned) ordered.push_back(conversation);
        }
        for (const auto& conversation : result) {
            if (!conversation.isPinned) ordered.push_back(conversation);
        }
        conversations_ = std::move(ordered);
        lastUpdated_ = std::chrono::system_clock::now();
        logger_.info("Cache refreshed with " + std::to_string(conversations_.size()) + " conversations");
        isLoading_ = false;
        changed_.emit();
    });
}

std::vector<ChatConversation> ChatConversationCacheManager::filteredConversations(const std::string& query) const {
    // The empty query returns a copy of the whole cache without lowercasing anything.
    if (query.empty()) return conversations_;
    // Both sides are lowercased through Glib::ustring, so case is ignored beyond ASCII; the match
    // itself is a plain substring search on the UTF-8 bytes.
    const std::string needle = Glib::ustring(query).lowercase().raw();
    std::vector<ChatConversation> matches;
    for (const auto& conversation : conversations_) {
        if (Glib::ustring(conversation.title).lowercase().raw().find(needle) != std::string::npos) {
            matches.push_back(conversation);
        }
    }
    return matches;
}

}  // namespace tavrin

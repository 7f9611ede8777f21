#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "bridge/ChatConversationScraper.hpp"
#include "bridge/GObjectRef.hpp"
#include "storage/ChatConversation.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

// The last list of recent conversations read from a page's side navigation, refreshed on
// request and filtered for the command palette. Lives in memory only. Main thread only.
class ChatConversationCacheManager {
public:
    ChatConversationCacheManager();
    ChatConversationCacheManager(const ChatConversationCacheManager&) = delete;
    ChatConversationCacheManager& operator=(const ChatConversationCacheManager&) = delete;

    // Pinned conversations first, then the others, each group in page order.
    const std::vector<ChatConversation>& conversations() const { return conversations_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::chrono::system_clock::time_point>& lastUpdated() const { return lastUpdated_; }
    const ChatConversationScraper& scraper() const { return scraper_; }

    // The page to read, held weakly: it reads as empty once the view hierarchy dropped it.
    WebKitWebView* webView() const;
    void setWebView(WebKitWebView* webView);

    // Reads the page's list again; a refresh while one runs is skipped. Failures are logged
    // and keep the cached list.
    void refresh();

    // The cached conversations whose title contains `query`, in any letter case; all of them
    // for the empty query.
    std::vector<ChatConversation> filteredConversations(const std::string& query) const;

    // Fills the cache without a page (tests of the filter).
    void setConversationsForTesting(std::vector<ChatConversation> conversations) {
        conversations_ = std::move(conversations);
    }

    // Fires after any change of the published state (conversations, isLoading, lastUpdated).
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    std::vector<ChatConversation> conversations_;
    bool isLoading_ = false;
    std::optional<std::chrono::system_clock::time_point> lastUpdated_;
    ChatConversationScraper scraper_;
    Logger logger_;
    GObjectWeakRef<WebKitWebView> webView_;
    sigc::signal<void()> changed_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

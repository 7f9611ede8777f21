#pragma once

#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "library/BookmarkTitleSearch.hpp"
#include "storage/BookmarkFolder.hpp"
#include "storage/BookmarkedChat.hpp"
#include "storage/BookmarkedChatWithShortcut.hpp"
#include "storage/ChatConversation.hpp"
#include "storage/Gem.hpp"
#include "core/Logger.hpp"

namespace tavrin {

class ChatConversationCacheManager;
class DatabaseManager;
class WebViewStore;

// The lists of the slide-in sidebar of one surface: every gem and the pinned ones, the
// bookmarks grouped by folder, and the recent conversations read from the page it follows.
// Loads nothing until asked. Main thread only.
class SidebarViewModel {
public:
    // Points into the profile's kept bookmark list and the model's folders; valid until the
    // next load.
    struct BookmarkGroup {
        const BookmarkFolder* folder = nullptr;  // none: the unfiled bookmarks
        std::vector<const BookmarkedChat*> items;
    };

    // What the model needs of the page bridge: its own cache of the page's recent
    // conversations. The view layer fills it with the real cache.
    struct ConversationCache {
        std::function<std::shared_ptr<ChatConversationCacheManager>()> make;
        std::function<std::vector<ChatConversation>(const ChatConversationCacheManager&)> conversations;
        // Points the cache at the store's web view; false (and nothing changed) without one.
        std::function<bool(ChatConversationCacheManager&, WebViewStore&)> followPage;
        std::function<void(ChatConversationCacheManager&)> refresh;
        // Subscribes to changes of the cached list.
        std::function<sigc::connection(ChatConversationCacheManager&, std::function<void()>)> observe;
    };

    static constexpr int historyPageSize = 5;

    SidebarViewModel(std::shared_ptr<DatabaseManager> databaseManager, std::shared_ptr<WebViewStore> webViewStore,
                     ConversationCache conversationCache);
    ~SidebarViewModel();
    SidebarViewModel(const SidebarViewModel&) = delete;
    SidebarViewModel& operator=(const SidebarViewModel&) = delete;

    const std::vector<Gem>& pinnedGems() const { return pinnedGems_; }
    const std::vector<Gem>& allGems() const { return allGems_; }
    const std::vector<BookmarkGroup>& bookmarkGroups() const { return bookmarkGroups_; }
    const std::vector<BookmarkFolder>& folders() const { return folders_; }
    const std::shared_ptr<ChatConversationCacheManager>& chatCacheManager() const { return chatCacheManager_; }
    int visibleHistoryCount() const { return visibleHistoryCount_; }
    const std::shared_ptr<DatabaseManager>& databaseManager() const { return databaseManager_; }
    const Logger& logger() const { return logger_; }

    // The page the sidebar acts on, held weakly.
    std::shared_ptr<WebViewStore> webViewStore() const { return webViewStore_.lock(); }
    void setWebViewStore(const std::shared_ptr<WebViewStore>& store) { webViewStore_ = store; }

    void loadGems();
    // One group per folder (by name), then the unfiled bookmarks, with those whose folder is
    // gone among them, so that they can still be opened and filed again (BookmarkGrouping).
    // Reads the profile's kept list, shared with the other bookmark lists, without a copy.
    void loadBookmarks();
    // Points the cache at the followed page and starts reading its list.
    void refreshConversations();

    // Whether each list was read at least once.
    bool hasLoadedGems() const { return hasLoadedGems_; }
    bool hasLoadedBookmarks() const { return hasLoadedBookmarks_; }
    // For each group, the indices of its bookmarks whose title holds `query` (lower-cased for
    // matching), ascending. While the query grows only the last matches are looked at again.
    const std::vector<std::vector<std::uint32_t>>& matchingBookmarks(const std::string& query) const;
    // Lower case for matching; plain ASCII text takes the short way.
    static std::string lowercasedForMatching(const std::string& text);

    std::vector<ChatConversation> visibleConversations() const;
    std::vector<ChatConversation> unpinnedConversations() const;
    bool hasMoreHistory() const;
    // "View more": five more recent conversations.
    void showMoreHistory();

    // The bookmarks section's folder operations: one write each, then the bookmarks are read
    // again. A failure is logged and leaves the lists as they were; nothing is posted.
    // A blank name creates nothing; a name is stored trimmed and may repeat.
    void createFolder(const std::string& name);
    // `color`: a FolderColor raw value, or none for the default colour.
    void updateFolderColor(std::int64_t folderId, const std::optional<std::string>& color);
    // The folder's bookmarks become unfiled.
    void deleteFolder(std::int64_t folderId);
    // Moves the bookmark into the folder, or out of any folder; a folder that is gone by now is
    // refused in the same write (logged) and the bookmark stays where it was.
    void assignFolder(const std::string& conversationId, std::optional<std::int64_t> folderId);
    // The question that confirms deleting `folder`, with the number of its bookmarks that
    // become unfiled when it holds any.
    std::string deleteFolderMessage(const BookmarkFolder& folder) const;

    // Fires after any change of the lists or of the history count.
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    std::vector<Gem> pinnedGems_;
    std::vector<Gem> allGems_;
    std::vector<BookmarkGroup> bookmarkGroups_;
    std::vector<BookmarkFolder> folders_;
    // The kept list the groups point into, and where each of its positions shows.
    std::shared_ptr<const std::vector<BookmarkedChatWithShortcut>> bookmarks_;
    struct Place {
        std::uint32_t group = 0;
        std::uint32_t item = 0;
    };
    std::vector<Place> places_;
    mutable BookmarkTitleSearch search_;
    mutable std::string matchedQuery_;
    mutable bool hasMatched_ = false;
    mutable std::vector<std::vector<std::uint32_t>> matched_;
    bool hasLoadedGems_ = false;
    bool hasLoadedBookmarks_ = false;
    ConversationCache conversationCache_;
    std::shared_ptr<ChatConversationCacheManager> chatCacheManager_;
    int visibleHistoryCount_ = historyPageSize;
    std::shared_ptr<DatabaseManager> databaseManager_;
    std::weak_ptr<WebViewStore> webViewStore_;
    Logger logger_;
    sigc::signal<void()> changed_;
    sigc::connection cacheConnection_;
};

}  // namespace tavrin

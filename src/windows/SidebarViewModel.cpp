/*
 * Holds the sidebar's lists and the operations on them. Gems, folders and bookmarks are read from
 * the database on request. Recent conversations come through the injected ConversationCache
 * functions. Bookmarks are kept as one shared list plus groups of pointers into it and a table
 * from list position to group and item, which lets matchingBookmarks turn title-search hits into
 * per-group indices. Every successful load, history-count change and cache change emits the
 * changed signal, and each folder operation writes once, then reloads the bookmarks.
 */
#include "windows/SidebarViewModel.hpp"

#include <algorithm>
#include <exception>

#include "library/BookmarkGrouping.hpp"
#include "core/TextTrim.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/database/DatabaseDate.hpp"

namespace tavrin {

SidebarViewModel::SidebarViewModel(std::shared_ptr<DatabaseManager> databaseManager,
                                   std::shared_ptr<WebViewStore> webViewStore, ConversationCache conversationCache)
    : conversationCache_(std::move(conversationCache)),
      databaseManager_(std::move(databaseManager)),
      webViewStore_(webViewStore),
      logger_("SidebarViewModel") {
    // Any cache function may be empty. Without make there is no cache, so the conversation lists
    // stay empty and refreshConversations does nothing.
    if (conversationCache_.make) chatCacheManager_ = conversationCache_.make();
    if (chatCacheManager_ && conversationCache_.observe) {
        // The slot captures this, so the destructor disconnects it before the model goes away.
        cacheConnection_ = conversationCache_.observe(*chatCacheManager_, [this]() { changed_.emit(); });
    }
}

SidebarViewModel::~SidebarViewModel() { cacheConnection_.disconnect(); }

void SidebarViewModel::loadGems() {
    try {
        auto gems = databaseManager_->gemRepository().fetchAll();
        allGems_ = gems;
        pinnedGems_.clear();
        // pinnedGems_ keeps the repository's order.
        std::copy_if(gems.begin(), gems.end(), std::back_inserter(pinnedGems_),
                     [](const Gem& g) { return g.isPinned; });
        hasLoadedGems_ = true;
        changed_.emit();
    } catch (const std::exception& error) {
        // A failed fetch leaves both gem lists, the loaded flag and the signal as they were; only
        // the log records it.
        logger_.error(std::string("Failed to load pinned gems: ") + error.what());
    }
}

void SidebarViewModel::loadBookmarks() {
    try {
        folders_ = databaseManager_->bookmarkFolderRepository().fetchAll();
    } catch (const std::exception& error) {
        // If the folders cannot be read, nothing bookmark-related changes and no signal fires.
        logger_.error(std::string("Failed to load bookmarks: ") + error.what());
        return;
    }
    BookmarkedChatRepository::SortedList bookmarks;
    try {
        bookmarks = databaseManager_->bookmarkedChatRepository().sortedWithShortcuts();
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to load bookmarks: ") + error.what());
        // The groups point into the folders just replaced: group what is still held again.
        bookmarks = bookmarks_;
    }
    // A null list, from a failed first fetch or a null result, becomes an empty one, so bookmarks_
    // is never null from here on.
    bookmarks_ = bookmarks ? std::move(bookmarks) : std::make_shared<const std::vector<BookmarkedChatWithShortcut>>();
    auto groups = BookmarkGrouping::byFolder(*bookmarks_, folders_);
    bookmarkGroups_.clear();
    bookmarkGroups_.reserve(groups.size());
    // Sized to the list before grouping. Every entry's place is assigned below as the groups are
    // walked.
    places_.assign(bookmarks_->size(), Place{});
    const auto* first = bookmarks_->data();
    for (auto& group : groups) {
        // The unfiled group shows only when it holds any.
        if (!group.folder && group.items.empty()) continue;
        BookmarkGroup shown{group.folder, {}};
        shown.items.reserve(group.items.size());
        const auto index = static_cast<std::uint32_t>(bookmarkGroups_.size());
        for (const auto* entry : group.items) {
            // The position comes from the pointer difference with the list's start, so the group's
            // entries must point into *bookmarks_ itself. Example: the fourth bookmark, placed
            // second in group 1, gets places_[3] = {1, 1}.
            places_[static_cast<std::size_t>(entry - first)] =
                Place{index, static_cast<std::uint32_t>(shown.items.size())};
            shown.items.push_back(&entry->chat);
        }
        bookmarkGroups_.push_back(std::move(shown));
    }
    // The search is given the same list, so its positions index places_. The cached match is
    // dropped because groups and positions may have moved.
    search_.use(bookmarks_);
    hasMatched_ = false;
    matched_.clear();
    hasLoadedBookmarks_ = true;
    changed_.emit();
}

const std::vector<std::vector<std::uint32_t>>& SidebarViewModel::matchingBookmarks(const std::string& query) const {
    // A repeated query returns the cached result without searching.
    if (hasMatched_ && query == matchedQuery_) return matched_;
    // Every group gets a list, empty when nothing matches, so callers can index by group number.
    matched_.assign(bookmarkGroups_.size(), {});
    for (const auto position : search_.matching(query)) {
        const auto& place = places_[position];
        matched_[place.group].push_back(place.item);
    }
    matchedQuery_ = query;
    hasMatched_ = true;
    return matched_;
}

std::string SidebarViewModel::lowercasedForMatching(const std::string& text) {
    return BookmarkTitleSearch::lowercasedForMatching(text);
}

void SidebarViewModel::refreshConversations() {
    if (!chatCacheManager_) return;
    if (auto store = webViewStore_.lock(); store && conversationCache_.followPage) {
        // The page is held weakly. When it is gone or followPage is empty, only refresh runs.
        conversationCache_.followPage(*chatCacheManager_, *store);
    }
    if (conversationCache_.refresh) conversationCache_.refresh(*chatCacheManager_);
}

std::vector<ChatConversation> SidebarViewModel::unpinnedConversations() const {
    std::vector<ChatConversation> result;
    if (!chatCacheManager_ || !conversationCache_.conversations) return result;
    // Each call asks the cache again and copies. visibleConversations and hasMoreHistory each
    // repeat this.
    for (const auto& conversation : conversationCache_.conversations(*chatCacheManager_)) {
        if (!conversation.isPinned) result.push_back(conversation);
    }
    return result;
}

std::vector<ChatConversation> SidebarViewModel::visibleConversations() const {
    auto all = unpinnedConversations();
    // Example: 12 unpinned with a count of 5 shows 5; after one showMoreHistory, 10.
    if (all.size() > static_cast<size_t>(visibleHistoryCount_)) all.resize(static_cast<size_t>(visibleHistoryCount_));
    return all;
}

bool SidebarViewModel::hasMoreHistory() const {
    // Example: 12 unpinned against a count of 10 is true; 10 against 10 is false.
    return static_cast<size_t>(visibleHistoryCount_) < unpinnedConversations().size();
}

void SidebarViewModel::showMoreHistory() {
    // No method of this class lowers the count again.
    visibleHistoryCount_ += historyPageSize;
    changed_.emit();
}

void SidebarViewModel::createFolder(const std::string& name) {
    BookmarkFolder folder;
    folder.name = trimmed(name);
    if (folder.name.empty()) return;
    folder.dateCreated = DatabaseDate::now();
    try {
        databaseManager_->bookmarkFolderRepository().create(folder);
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to create folder: ") + error.what());
        return;
    }
    // The reload gives the new folder its group and emits the change signal; an empty folder still
    // shows its header.
    loadBookmarks();
}

void SidebarViewModel::updateFolderColor(std::int64_t folderId, const std::optional<std::string>& color) {
    try {
        databaseManager_->bookmarkFolderRepository().updateColor(folderId, color);
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to update folder color: ") + error.what());
        return;
    }
    // Reloaded so the groups point at the folder with its new colour.
    loadBookmarks();
}

void SidebarViewModel::deleteFolder(std::int64_t folderId) {
    try {
        databaseManager_->bookmarkFolderRepository().remove(folderId);
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to delete folder: ") + error.what());
        return;
    }
    // After the reload, the folder's former bookmarks show in the unfiled group.
    loadBookmarks();
}

void SidebarViewModel::assignFolder(const std::string& conversationId, std::optional<std::int64_t> folderId) {
    try {
        databaseManager_->bookmarkedChatRepository().moveToFolder(conversationId, folderId);
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to assign folder: ") + error.what());
        return;
    }
    // A refused move throws above, so no reload happens and the groups stay as they were.
    loadBookmarks();
}

std::string SidebarViewModel::deleteFolderMessage(const BookmarkFolder& folder) const {
    std::string message = "Are you sure you want to delete '" + folder.name + "'?";
    for (const auto& group : bookmarkGroups_) {
        // Folders are matched by id, and the unfiled group, having no folder, is passed over.
        if (!group.folder || group.folder->id != folder.id) continue;
        // An empty folder gets only the question. Example: a folder with 3 bookmarks adds a line
        // saying 3 will become unfiled.
        if (!group.items.empty()) {
            message += "\n\n" + std::to_string(group.items.size()) + " bookmark(s) in this folder will become unfiled.";
        }
        // Only the first group with that folder is looked at.
        break;
    }
    return message;
}

}  // namespace tavrin

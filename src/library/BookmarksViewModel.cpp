/*
 * Holds one profile's bookmarks and folders for the list views. loadBookmarks fetches both in a
 * main-queue task, and regroup rebuilds the folder groups, a position-to-group map and the pin
 * count, which filteredGroupViews later narrows with BookmarkTitleSearch. Writes go to the
 * repositories and then reload, posting bookmarksDidChange, while changed_ tells the owning view
 * to redraw. Groups hold pointers into the shared bookmark list, so they stay valid only until the
 * next regroup; copied turns them into values.
 */
#include "library/BookmarksViewModel.hpp"

#include <algorithm>
#include <exception>

#include "core/TextTrim.hpp"
#include "core/Logger.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "library/BookmarkError.hpp"
#include "library/ShortcutKeys.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

void postChange() { NotificationCenter::defaultCenter().post(notifications::bookmarksDidChange); }

}  // namespace

// A null manager falls back to the active profile's database.
BookmarksViewModel::BookmarksViewModel(std::shared_ptr<DatabaseManager> databaseManager)
    : BookmarksViewModel(databaseManager ? *databaseManager : *DatabaseManager::forActiveProfile()) {}

BookmarksViewModel::BookmarksViewModel(const DatabaseManager& database)
    : bookmarksWithShortcuts_(std::make_shared<std::vector<BookmarkedChatWithShortcut>>()),
      bookmarks_(database.bookmarkedChatRepository()),
      folderRepository_(database.bookmarkFolderRepository()),
      gemShortcuts_(database.gemShortcutRepository()) {
    // Groups the empty list at once, so the views have groups before the first load ends.
    regroup();
}

void BookmarksViewModel::setSearchQuery(const std::string& query) {
    if (query == searchQuery_) return;
    searchQuery_ = query;
    changed_.emit();
}

void BookmarksViewModel::setError(std::optional<std::string> message) {
    errorMessage_ = std::move(message);
    changed_.emit();
}

void BookmarksViewModel::loadBookmarks(bool post) {
    // The loading flag is set only while nothing is shown yet, so a reload keeps the current list
    // on screen.
    if (bookmarksWithShortcuts_->empty() && folders_.empty()) isLoading_ = true;
    // The old error clears at once, before the fetch runs.
    setError(std::nullopt);
    MainQueue::async(lifetime_.wrap([this, post]() {
        try {
            auto loaded = bookmarks_.sortedWithShortcuts();
            auto folders = folderRepository_.fetchAll();
            // The same kept list and folders as last time need no new groups.
            if (loaded != bookmarksWithShortcuts_ || folders != folders_) {
                bookmarksWithShortcuts_ = std::move(loaded);
                folders_ = std::move(folders);
                regroup();
            }
        } catch (const std::exception& error) {
            log().error(std::string("Failed to load bookmarks: ") + error.what());
            isLoading_ = false;
            setError(std::string("Failed to load bookmarks: ") + error.what());
            return;
        }
        isLoading_ = false;
        changed_.emit();
        // post is true after writes, so listeners hear of changes to stored data and not of plain
        // reloads.
        if (post) postChange();
    }));
}

void BookmarksViewModel::regroup() {
    search_.use(bookmarksWithShortcuts_);
    // The filter cache holds pointers into the old groups and must go.
    hasFiltered_ = false;
    filtered_.clear();
    const auto& entries = *bookmarksWithShortcuts_;
    pinnedCount_ = static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.chat.isPinned; }));
    auto groups = BookmarkGrouping::byFolder(entries, folders_);
    // Folders holding bookmarks, then the empty ones, then the unfiled group.
    groups_.clear();
    groups_.reserve(groups.size());
    std::vector<GroupView> empty;
    // The last group, the unfiled one, stays out of the split: A (2 items), B (0), C (1), unfiled
    // come out as A, C, B, unfiled.
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        (groups[i].items.empty() ? empty : groups_).push_back(std::move(groups[i]));
    }
    for (auto& group : empty) groups_.push_back(std::move(group));
    groups_.push_back(std::move(groups.back()));
    // Maps each list position to its group index by pointer difference, as group items point into
    // the same vector; filteredGroupViews uses it to place each match.
    groupOfPosition_.assign(entries.size(), 0);
    const auto* first = entries.data();
    for (std::uint32_t g = 0; g < groups_.size(); ++g) {
        for (const auto* entry : groups_[g].items) groupOfPosition_[static_cast<std::size_t>(entry - first)] = g;
    }
}

void BookmarksViewModel::updateShortcut(const std::string& conversationId, const std::optional<std::string>& key) {
    // A null key clears the shortcut with no checks. A bookmark may keep a key it already holds;
    // the checks run format, then other bookmark, then gem, and their errors and repository
    // exceptions reach the caller.
    if (key) {
        if (!ShortcutKeys::isValid(*key)) throw BookmarkError(BookmarkError::Case::invalidShortcutKey);
        if (auto holder = bookmarks_.conversationIdForShortcutKey(*key); holder && *holder != conversationId) {
            throw BookmarkError(BookmarkError::Case::shortcutAlreadyTaken, *key);
        }
        if (gemShortcuts_.isShortcutKeyInUse(*key)) {
            throw BookmarkError(BookmarkError::Case::shortcutAlreadyTakenByGem, *key);
        }
    }
    bookmarks_.updateShortcut(conversationId, key);
    loadBookmarks(true);
}

void BookmarksViewModel::renameBookmark(const std::string& conversationId, const std::string& title) {
    const auto name = trimmed(title);
    // A blank title is ignored without a reload; repository exceptions reach the caller.
    if (name.empty()) return;
    bookmarks_.updateTitle(conversationId, name);
    loadBookmarks(true);
}

void BookmarksViewModel::togglePin(const std::string& conversationId) {
    const auto& entries = *bookmarksWithShortcuts_;
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const auto& entry) { return entry.chat.conversationId == conversationId; });
    // An id that is not in the loaded list is ignored.
    if (found == entries.end()) return;
    const bool pinned = !found->chat.isPinned;
    bool stored = false;
    try {
        // A false result means the pin was not stored; the message below ties it to pinLimit.
        stored = bookmarks_.setPinned(conversationId, pinned, pinLimit);
    } catch (const std::exception& error) {
        log().error("Failed to toggle pin for bookmark " + conversationId + ": " + error.what());
        loadBookmarks(true);
        // After the reload has cleared the old message, so this one stays until the next load.
        MainQueue::async(lifetime_.wrap([this]() { setError("Failed to toggle pin."); }));
        return;
    }
    if (!stored) {
        // The stored pins (maybe set by another list since this one was read) are shown again.
        loadBookmarks(false);
        // Nothing was written, so the reload posts no notification; the limit message is queued
        // behind it.
        MainQueue::async(lifetime_.wrap(
            [this]() { setError("Maximum of " + std::to_string(pinLimit) + " pinned bookmarks reached."); }));
        return;
    }
    loadBookmarks(true);
}

template <typename Write>
bool BookmarksViewModel::write(Write write, const std::string& logText, const std::string& userText) {
    try {
        write();
    } catch (const std::exception& error) {
        log().error(logText + error.what());
        setError(userText);
        return false;
    }
    loadBookmarks(true);
    return true;
}

std::optional<std::int64_t> BookmarksViewModel::createFolder(const std::string& name) {
    BookmarkFolder folder;
    folder.name = trimmed(name);
    // A blank name creates nothing and returns none.
    if (folder.name.empty()) return std::nullopt;
    folder.dateCreated = DatabaseDate::now();
    std::int64_t id = 0;
    if (!write([&] { id = folderRepository_.create(folder); },
               "Failed to create folder: ", "Failed to create folder.")) {
        return std::nullopt;
    }
    // Set after a successful write only, and announced by its own change emit while the reload it
    // started is still queued.
    lastCreatedFolderId_ = id;
    changed_.emit();
    return id;
}

void BookmarksViewModel::renameFolder(std::int64_t folderId, const std::string& name) {
    const auto newName = trimmed(name);
    if (newName.empty()) return;
    write([&] { folderRepository_.rename(folderId, newName); },
          "Failed to rename folder: ", "Failed to rename folder.");
}

void BookmarksViewModel::updateFolderColor(std::int64_t folderId, const std::optional<std::string>& color) {
    write([&] { folderRepository_.updateColor(folderId, color); },
          "Failed to update folder color: ", "Failed to update folder color.");
}

void BookmarksViewModel::deleteFolder(std::int64_t folderId) {
    write([&] { folderRepository_.remove(folderId); }, "Failed to delete folder: ", "Failed to delete folder.");
}

bool BookmarksViewModel::moveBookmark(const std::string& conversationId, std::optional<std::int64_t> folderId) {
    return write([&] { bookmarks_.moveToFolder(conversationId, folderId); },
                 "Failed to assign folder: ", "Failed to move bookmark.");
}

void BookmarksViewModel::deleteBookmark(const std::string& conversationId) {
    // Unlike the folder writes, a failed removal throws to the caller and skips the reload.
    bookmarks_.remove(conversationId);
    loadBookmarks(true);
}

const std::vector<BookmarksViewModel::GroupView>& BookmarksViewModel::filteredGroupViews() const {
    // The query is trimmed and lower-cased like the titles, so "  Work " searches for "work".
    const auto query = BookmarkTitleSearch::lowercasedForMatching(trimmed(searchQuery_));
    if (query.empty()) return groups_;
    // The cached result is reused for the same lower-cased query until regroup clears it.
    if (hasFiltered_ && query == filteredQuery_) return filtered_;
    // Positions come in list order, so each group keeps its order.
    const auto& matches = search_.matching(query);
    std::vector<char> folderMatches(groups_.size(), 0);
    std::vector<GroupView> kept(groups_.size());
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        kept[g].folder = groups_[g].folder;
        // A folder matches by its lower-cased name; the unfiled group has no folder and never
        // matches this way.
        folderMatches[g] = groups_[g].folder &&
                           BookmarkTitleSearch::lowercasedForMatching(groups_[g].folder->name).find(query) !=
                               std::string::npos;
    }
    const auto* first = bookmarksWithShortcuts_->data();
    for (const auto position : matches) {
        const auto g = groupOfPosition_[position];
        // Bookmarks of a matching folder are skipped here, as that group is copied whole below.
        if (!folderMatches[g]) kept[g].items.push_back(first + position);
    }
    filtered_.clear();
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        // A folder whose name matches stays whole; other groups keep their matching bookmarks.
        if (folderMatches[g]) {
            filtered_.push_back(groups_[g]);
        } else if (!kept[g].items.empty()) {
            filtered_.push_back(std::move(kept[g]));
        }
    }
    filteredQuery_ = query;
    hasFiltered_ = true;
    return filtered_;
}

std::vector<BookmarksViewModel::Group> BookmarksViewModel::copied(const std::vector<GroupView>& views) {
    // Deep copies of folders and bookmarks, so the result outlives the next regroup.
    std::vector<Group> groups;
    groups.reserve(views.size());
    for (const auto& view : views) {
        Group group;
        if (view.folder) group.folder = *view.folder;
        group.items.reserve(view.items.size());
        for (const auto* entry : view.items) group.items.push_back(*entry);
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<BookmarksViewModel::Group> BookmarksViewModel::groupedBookmarks() const { return copied(groupViews()); }

std::vector<BookmarksViewModel::Group> BookmarksViewModel::filteredGroupedBookmarks() const {
    return copied(filteredGroupViews());
}

std::vector<std::string> BookmarksViewModel::availableShortcutKeys() const {
    // Keys held by bookmarks come from the loaded list; gem keys come from a fresh fetch.
    std::vector<std::string> held;
    for (const auto& entry : *bookmarksWithShortcuts_) {
        if (entry.shortcutKey) held.push_back(*entry.shortcutKey);
    }
    try {
        for (const auto& shortcut : gemShortcuts_.fetchAll()) {
            if (shortcut.shortcutKey) held.push_back(*shortcut.shortcutKey);
        }
    } catch (const std::exception& error) {
        // A failed gem fetch is only logged, so keys held by gems may then be offered.
        log().error(std::string("Failed to fetch gem shortcuts: ") + error.what());
    }
    std::vector<std::string> free;
    for (const auto& key : ShortcutKeys::all()) {
        if (std::find(held.begin(), held.end(), key) == held.end()) free.push_back(key);
    }
    return free;
}

}  // namespace tavrin

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "core/MainQueue.hpp"
#include "library/BookmarkGrouping.hpp"
#include "library/BookmarkTitleSearch.hpp"
#include "storage/BookmarkFolder.hpp"
#include "storage/BookmarkFolderRepository.hpp"
#include "storage/BookmarkedChatRepository.hpp"
#include "storage/BookmarkedChatWithShortcut.hpp"
#include "storage/GemShortcutRepository.hpp"

namespace tavrin {

class DatabaseManager;

// One profile's bookmark library and every rule for changing it: loading, the Ctrl+0..9 keys
// shared with the gems, renaming, pins (at most five), folders, moves between folders, the
// grouping by folder and the search over the groups. Loads nothing until asked; loads land one
// main-loop turn after the call. Main thread only.
class BookmarksViewModel {
public:
    struct Group {
        std::optional<BookmarkFolder> folder;  // none: the unfiled bookmarks
        std::vector<BookmarkedChatWithShortcut> items;
    };

    static constexpr int pinLimit = 5;

    // `databaseManager` none: the active profile's at this moment, kept afterwards.
    explicit BookmarksViewModel(std::shared_ptr<DatabaseManager> databaseManager = nullptr);
    BookmarksViewModel(const BookmarksViewModel&) = delete;
    BookmarksViewModel& operator=(const BookmarksViewModel&) = delete;

    const std::vector<BookmarkedChatWithShortcut>& bookmarksWithShortcuts() const { return *bookmarksWithShortcuts_; }
    const std::vector<BookmarkFolder>& folders() const { return folders_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    std::optional<std::int64_t> lastCreatedFolderId() const { return lastCreatedFolderId_; }
    const std::string& searchQuery() const { return searchQuery_; }
    void setSearchQuery(const std::string& query);

    const BookmarkedChatRepository& bookmarkedChatRepository() const { return bookmarks_; }
    const BookmarkFolderRepository& bookmarkFolderRepository() const { return folderRepository_; }
    const GemShortcutRepository& gemShortcutRepository() const { return gemShortcuts_; }

    // Reads both lists a turn later; posts "bookmarksDidChange" after a successful load when
    // `postChange`.
    void loadBookmarks(bool postChange);
    // Sets or clears the bookmark's key. Throws BookmarkError for a key that isn't one digit or
    // that another bookmark or a gem holds, and database errors as they come.
    void updateShortcut(const std::string& conversationId, const std::optional<std::string>& key);
    // Stores the trimmed title; a blank one is ignored. Throws database errors.
    void renameBookmark(const std::string& conversationId, const std::string& title);
    // Pins or unpins: the opposite of what the list shows is written as such, and a sixth pin is
    // refused in the same write (counted as stored, not as shown), with a message a turn later.
    void togglePin(const std::string& conversationId);
    int pinnedCount() const { return pinnedCount_; }

    // The folder operations: failures are logged and shown through errorMessage.
    std::optional<std::int64_t> createFolder(const std::string& name);
    void renameFolder(std::int64_t folderId, const std::string& name);
    void updateFolderColor(std::int64_t folderId, const std::optional<std::string>& color);
    void deleteFolder(std::int64_t folderId);
    // False when the write failed (the reason is in errorMessage). A folder that no longer
    // exists is refused in the same write, and the bookmark stays where it was.
    bool moveBookmark(const std::string& conversationId, std::optional<std::int64_t> folderId);
    // Removes the bookmark and reloads; a bookmark already gone is no failure. Throws database
    // errors.
    void deleteBookmark(const std::string& conversationId);

    // A group that points into the loaded lists; valid until the next change.
    using GroupView = BookmarkGrouping::Group;
    // The two groupings below without copies, for long lists; made once per load (and per
    // query), valid until the next change.
    const std::vector<GroupView>& groupViews() const { return groups_; }
    const std::vector<GroupView>& filteredGroupViews() const;

    // Folders holding bookmarks, then empty folders, then the unfiled group (always there). A
    // bookmark whose folder is gone is among the unfiled ones (BookmarkGrouping).
    std::vector<Group> groupedBookmarks() const;
    // The groups the search keeps: a folder whose name matches stays whole, other groups keep
    // the bookmarks whose title matches and go when none is left.
    std::vector<Group> filteredGroupedBookmarks() const;
    // The keys that neither a bookmark nor a gem holds, "0" to "9".
    std::vector<std::string> availableShortcutKeys() const;

    // Fires after every change of the published state.
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    explicit BookmarksViewModel(const DatabaseManager& database);
    // One write, then a reload that tells the other lists; on failure the log text and the
    // user text, and no reload.
    template <typename Write>
    bool write(Write write, const std::string& logText, const std::string& userText);
    void setError(std::optional<std::string> message);

    static std::vector<Group> copied(const std::vector<GroupView>& views);
    // Groups the loaded lists anew.
    void regroup();

    // The repository's kept list, shared read-only with every other list of the profile.
    BookmarkedChatRepository::SortedList bookmarksWithShortcuts_;
    std::vector<BookmarkFolder> folders_;
    std::vector<GroupView> groups_;
    // For each position of the list, the index of its group in groups_.
    std::vector<std::uint32_t> groupOfPosition_;
    int pinnedCount_ = 0;
    // The search, and its answer for the last query asked.
    mutable BookmarkTitleSearch search_;
    mutable std::string filteredQuery_;
    mutable bool hasFiltered_ = false;
    mutable std::vector<GroupView> filtered_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    std::optional<std::int64_t> lastCreatedFolderId_;
    std::string searchQuery_;
    BookmarkedChatRepository bookmarks_;
    BookmarkFolderRepository folderRepository_;
    GemShortcutRepository gemShortcuts_;
    sigc::signal<void()> changed_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

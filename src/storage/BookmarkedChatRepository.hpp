#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/BookmarkedChat.hpp"
#include "storage/BookmarkedChatWithShortcut.hpp"

namespace tavrin {

class DatabaseConnection;
class DatabaseQueue;

// The profile's "bookmarked_chat" table. Each call is one read or one write on the
// profile's queue; DatabaseError passes to the caller unchanged. Key rules, pin maximum and
// title checks belong to the callers.
class BookmarkedChatRepository {
public:
    explicit BookmarkedChatRepository(std::shared_ptr<DatabaseQueue> dbQueue);

    // Creates and upgrades the table inside the schema write (the last step of
    // DatabaseManager::createTables); "folder_id" is always added by ALTER.
    static void createTable(DatabaseConnection& db);

    // A conversation already bookmarked fails on the UNIQUE constraint and writes nothing.
    void insert(const BookmarkedChat& chat) const;
    // Every bookmark, by title in byte order (bookmarks of one title in the order they were
    // made).
    std::vector<BookmarkedChat> fetchAll() const;
    std::vector<BookmarkedChatWithShortcut> fetchAllWithShortcuts() const;
    using SortedList = std::shared_ptr<const std::vector<BookmarkedChatWithShortcut>>;
    // The same list without a copy: it is kept for the profile and read again only when the
    // database changed since, so opening the list again costs nothing.
    SortedList sortedWithShortcuts() const;
    // Set one field of the conversation's bookmark; no bookmark changes nothing, silently.
    void updateShortcut(const std::string& conversationId, const std::optional<std::string>& shortcutKey) const;
    void updateTitle(const std::string& conversationId, const std::string& title) const;
    void remove(const std::string& conversationId) const;
    bool isShortcutKeyInUse(const std::string& key) const;
    std::optional<std::string> conversationIdForShortcutKey(const std::string& key) const;
    std::optional<BookmarkedChat> bookmarkForShortcutKey(const std::string& key) const;
    bool isBookmarked(const std::string& conversationId) const;
    // Stores any folder id (not checked); absent unfiles the bookmark.
    void updateFolder(const std::string& conversationId, std::optional<std::int64_t> folderId) const;
    // Files the bookmark in a folder that still exists (checked in the same write), or unfiles it.
    // Throws, and changes nothing, when the folder is gone.
    void moveToFolder(const std::string& conversationId, std::optional<std::int64_t> folderId) const;
    void togglePin(const std::string& conversationId) const;
    // Sets the bookmark's pin to `pinned`. Pinning is refused (false, nothing written) while
    // `limit` other bookmarks are pinned; the count and the write are one transaction, so two
    // lists pinning at once cannot pass the limit. True when the row holds `pinned` afterwards
    // (also when it already did, or when no row has the conversation).
    bool setPinned(const std::string& conversationId, bool pinned, std::size_t limit) const;
    // The keys the bookmarks hold, without reading the bookmarks themselves.
    std::vector<std::string> heldShortcutKeys() const;
    // Up to `limit` bookmarks: the pinned ones by title, then unpinned ones chosen at random.
    std::vector<BookmarkedChat> fetchMenuSelection(std::size_t limit) const;

    const std::shared_ptr<DatabaseQueue>& dbQueue() const { return dbQueue_; }

private:
    // Fetches the bookmark, changes it and updates its row, in one write. Whether it existed.
    template <typename Change>
    bool modify(const std::string& conversationId, Change change) const;

    struct KeptList;

    std::shared_ptr<DatabaseQueue> dbQueue_;
    // Shared by the copies of this repository; only touched inside the queue's blocks.
    std::shared_ptr<KeptList> kept_;
};

}  // namespace tavrin

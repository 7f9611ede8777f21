/*
 * Reads and writes bookmark folders through the shared database queue. Renaming and recolouring go
 * through modify, which fetches the row by id, changes one field and saves it within one write
 * call. remove unfiles the folder's bookmarks before deleting the folder.
 */
#include "storage/BookmarkFolderRepository.hpp"

#include "core/Logger.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin {

BookmarkFolderRepository::BookmarkFolderRepository(std::shared_ptr<DatabaseQueue> dbQueue)
    : dbQueue_(std::move(dbQueue)) {}

template <typename Change>
bool BookmarkFolderRepository::modify(std::int64_t id, Change change) const {
    // Fetch, change and update share one write call, so the change is made to the row as it was
    // read in that same write.
    return dbQueue_->write([&](DatabaseConnection& db) {
        auto folder = db.fetchOne<BookmarkFolder>(RecordQuery().filter(BookmarkFolder::Columns::id, id));
        // false tells the caller the id was not found, and it then skips its log line.
        if (!folder) return false;
        change(*folder);
        db.update(*folder);
        return true;
    });
}

std::int64_t BookmarkFolderRepository::create(const BookmarkFolder& folder) const {
    return dbQueue_->write([&](DatabaseConnection& db) { return db.insert(folder); });
}

std::vector<BookmarkFolder> BookmarkFolderRepository::fetchAll() const {
    return dbQueue_->read([](DatabaseConnection& db) {
        return db.fetchAll<BookmarkFolder>(RecordQuery().order(BookmarkFolder::Columns::name));
    });
}

void BookmarkFolderRepository::rename(std::int64_t id, const std::string& name) const {
    if (modify(id, [&](BookmarkFolder& folder) { folder.name = name; })) {
        Logger::shared().info("Renamed bookmark folder " + std::to_string(id));
    }
}

void BookmarkFolderRepository::updateColor(std::int64_t id, const std::optional<std::string>& color) const {
    if (modify(id, [&](BookmarkFolder& folder) { folder.color = color; })) {
        Logger::shared().info("Updated color for bookmark folder " + std::to_string(id) + " to '" +
                              color.value_or("default") + "'");
    }
}

void BookmarkFolderRepository::remove(std::int64_t id) const {
    dbQueue_->write([&](DatabaseConnection& db) {
        // Clearing folder_id first, in the same write, leaves no bookmark pointing at the deleted
        // folder's id.
        db.execute("UPDATE bookmarked_chat SET folder_id = NULL WHERE folder_id = ?", {id});
        db.deleteOne<BookmarkFolder>(id);
    });
    // The log line runs only if the write returned, and it runs even when no folder had that id.
    Logger::shared().info("Deleted bookmark folder " + std::to_string(id));
}

}  // namespace tavrin

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/BookmarkFolder.hpp"

namespace tavrin {

class DatabaseQueue;

// The profile's "bookmark_folder" table. Each call is one read or one write on the
// profile's queue; DatabaseError passes to the caller unchanged.
class BookmarkFolderRepository {
public:
    explicit BookmarkFolderRepository(std::shared_ptr<DatabaseQueue> dbQueue);

    // The new folder's id.
    std::int64_t create(const BookmarkFolder& folder) const;
    // Every folder, by name in byte order.
    std::vector<BookmarkFolder> fetchAll() const;
    // Set one field of the folder; an id that is not stored changes nothing, silently.
    void rename(std::int64_t id, const std::string& name) const;
    void updateColor(std::int64_t id, const std::optional<std::string>& color) const;
    // Unfiles the folder's bookmarks and deletes the folder, all or nothing.
    void remove(std::int64_t id) const;

    const std::shared_ptr<DatabaseQueue>& dbQueue() const { return dbQueue_; }

private:
    template <typename Change>
    bool modify(std::int64_t id, Change change) const;

    std::shared_ptr<DatabaseQueue> dbQueue_;
};

}  // namespace tavrin

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "storage/Workspace.hpp"

namespace tavrin {

class DatabaseQueue;

// The profile's "workspace" table. Each call is one read or one write on the profile's
// queue; DatabaseError passes to the caller unchanged. The pin maximum and name trimming
// belong to the callers.
class WorkspaceRepository {
public:
    explicit WorkspaceRepository(std::shared_ptr<DatabaseQueue> dbQueue);

    // Every workspace, by name in byte order.
    std::vector<Workspace> fetchAll() const;
    // Updates the row with the workspace's id, or inserts it (with its id when it has one).
    // A name held by another row fails on the UNIQUE constraint and writes nothing.
    void save(const Workspace& workspace) const;
    // Deletes the row with the workspace's id; a workspace without an id deletes nothing.
    void remove(const Workspace& workspace) const;
    void togglePin(std::int64_t id) const;
    // Sets the row's pin to `pinned`. Pinning is refused (false, nothing written) while `limit`
    // other rows are pinned; the count and the write are one transaction. True when the row
    // holds `pinned` afterwards (also when it already did, or when no row has the id).
    bool setPinned(std::int64_t id, bool pinned, std::size_t limit) const;
    // Up to `limit` workspaces: the pinned ones by name, then unpinned ones chosen at random.
    std::vector<Workspace> fetchMenuSelection(std::size_t limit) const;

    const std::shared_ptr<DatabaseQueue>& dbQueue() const { return dbQueue_; }

private:
    std::shared_ptr<DatabaseQueue> dbQueue_;
};

}  // namespace tavrin

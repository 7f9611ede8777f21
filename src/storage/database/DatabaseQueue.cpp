/*
 * Runs blocks on one connection, one at a time: Access takes the mutex, records the owning thread
 * and opens the transaction, then run commits after the block while Access's destructor rolls back
 * whatever was not committed.
 */
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin {

DatabaseQueue::DatabaseQueue(const std::filesystem::path& path)
    : path_(path), connection_(std::make_unique<DatabaseConnection>(path)) {}

DatabaseQueue::Access::Access(DatabaseQueue& queue, Kind kind) : queue_(queue), kind_(kind) {
    // Only the thread already holding the mutex can match, so a block calling back in fails here
    // instead of deadlocking on the lock.
    if (queue_.owner_.load() == std::this_thread::get_id()) {
        throw DatabaseError::misuse("the database queue was entered again from inside one of its own blocks");
    }
    lock_ = std::unique_lock<std::mutex>(queue_.mutex_);
    queue_.owner_.store(std::this_thread::get_id());
    try {
        if (kind_ == Kind::write) {
            queue_.connection_->execute("BEGIN IMMEDIATE TRANSACTION");
        } else {
            queue_.connection_->execute("BEGIN DEFERRED TRANSACTION");
            open_ = true;
            queue_.connection_->execute("PRAGMA query_only = 1");
        }
        open_ = true;
    } catch (...) {
        if (open_) end(false);
        queue_.owner_.store(std::thread::id());
        throw;
    }
}

DatabaseQueue::Access::~Access() {
    if (open_) end(false);
    queue_.owner_.store(std::thread::id());
}

void DatabaseQueue::Access::commit() { end(true); }

void DatabaseQueue::Access::end(bool commit) {
    // Cleared first so the destructor, which runs after a commit or a failed commit, never ends
    // the transaction a second time.
    open_ = false;
    auto& connection = *queue_.connection_;
    if (kind_ == Kind::read) {
        try {
            // Read-only mode is switched off before the transaction ends so the next write block
            // is not refused.
            connection.execute("PRAGMA query_only = 0");
        } catch (const DatabaseError&) {
        }
    }
    if (commit) {
        try {
            connection.execute("COMMIT TRANSACTION");
            return;
        } catch (const DatabaseError&) {
            // A failed commit is rolled back, then its error reaches the caller.
            try {
                connection.execute("ROLLBACK TRANSACTION");
            } catch (const DatabaseError&) {
            }
            throw;
        }
    }
    try {
        connection.execute("ROLLBACK TRANSACTION");
    } catch (const DatabaseError&) {
        // SQLite may already have rolled the transaction back itself (for example on a full disk).
    }
}

}  // namespace tavrin

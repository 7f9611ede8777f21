#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "storage/database/DatabaseConnection.hpp"

namespace tavrin {

// The serialised queue of one database file: it holds the one connection and runs each read
// or write block with it, one at a time, while the caller waits. A write is one transaction,
// committed when the block returns and rolled back when it throws; a read is a read-only
// transaction (a write inside it fails). Errors thrown in a block reach the caller. Blocks
// must not call back into the same queue. The connection closes when the queue goes.
class DatabaseQueue {
public:
    // Opens (or creates) the file. Throws DatabaseError when SQLite cannot open it.
    explicit DatabaseQueue(const std::filesystem::path& path);
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    const std::filesystem::path& path() const { return path_; }

    template <typename Block>
    auto read(Block&& block) -> std::invoke_result_t<Block&, DatabaseConnection&> {
        return run(Kind::read, block);
    }

    template <typename Block>
    auto write(Block&& block) -> std::invoke_result_t<Block&, DatabaseConnection&> {
        return run(Kind::write, block);
    }

private:
    enum class Kind { read, write };

    // Holds the queue and an open transaction for the life of one block.
    class Access {
    public:
        Access(DatabaseQueue& queue, Kind kind);
        ~Access();
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;
        void commit();

    private:
        void end(bool commit);

        DatabaseQueue& queue_;
        Kind kind_;
        std::unique_lock<std::mutex> lock_;
        bool open_ = false;
    };

    template <typename Block>
    auto run(Kind kind, Block& block) -> std::invoke_result_t<Block&, DatabaseConnection&> {
        using Result = std::invoke_result_t<Block&, DatabaseConnection&>;
        Access access(*this, kind);
        if constexpr (std::is_void_v<Result>) {
            block(*connection_);
            access.commit();
        } else {
            Result result = block(*connection_);
            access.commit();
            return result;
        }
    }

    std::filesystem::path path_;
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    std::unique_ptr<DatabaseConnection> connection_;
};

}  // namespace tavrin

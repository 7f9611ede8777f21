#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "storage/SlashCommand.hpp"

namespace tavrin {

class DatabaseQueue;

// The profile's "slash_command" table. Each call is one read or one write on the profile's
// queue; DatabaseError passes to the caller unchanged. Names and files are checked by the
// slash-command store, not here.
class SlashCommandRepository {
public:
    explicit SlashCommandRepository(std::shared_ptr<DatabaseQueue> dbQueue);

    // Every command, by name in byte order ("Beta" before "alpha").
    std::vector<SlashCommand> fetchAll() const;
    // Updates the row with the command's id, or inserts the command (with its id when it has
    // one). A name held by another row fails on the UNIQUE constraint and writes nothing.
    void save(const SlashCommand& command) const;
    // Deletes the row with that id; no row is no error.
    void remove(std::int64_t id) const;

    const std::shared_ptr<DatabaseQueue>& dbQueue() const { return dbQueue_; }

private:
    std::shared_ptr<DatabaseQueue> dbQueue_;
};

}  // namespace tavrin

/*
 * Gives access to the slash_command table through the profile's DatabaseQueue: fetchAll runs one
 * read, while save and remove each run one write and then log it.
 */
#include "storage/SlashCommandRepository.hpp"

#include "core/Logger.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin {

SlashCommandRepository::SlashCommandRepository(std::shared_ptr<DatabaseQueue> dbQueue) : dbQueue_(std::move(dbQueue)) {}

std::vector<SlashCommand> SlashCommandRepository::fetchAll() const {
    return dbQueue_->read([](DatabaseConnection& db) {
        return db.fetchAll<SlashCommand>(RecordQuery().order(SlashCommand::Columns::name));
    });
}

void SlashCommandRepository::save(const SlashCommand& command) const {
    dbQueue_->write([&](DatabaseConnection& db) { db.save(command); });
    // The log line comes only after the write has returned, so a throwing write skips it; a
    // command without an id is logged as "new".
    Logger::shared().info("Saved slash command with ID: " + (command.id ? std::to_string(*command.id) : std::string("new")));
}

void SlashCommandRepository::remove(std::int64_t id) const {
    dbQueue_->write([&](DatabaseConnection& db) { db.deleteOne<SlashCommand>(id); });
    Logger::shared().info("Deleted slash command with ID: " + std::to_string(id));
}

}  // namespace tavrin

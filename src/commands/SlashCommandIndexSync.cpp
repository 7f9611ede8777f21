#include "commands/SlashCommandIndexSync.hpp"

#include <exception>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "commands/SlashCommandFiles.hpp"
#include "core/Logger.hpp"
#include "storage/SlashCommandRepository.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin {

namespace {

// One line for the rows a synchronisation deleted and one for those it added, however many: a
// folder of thousands of prompt files removed or dropped in makes one of each. The deleted rows
// are named by the first few IDs.
void logChanges(const std::vector<SlashCommand>& deleted, std::size_t added) {
    const Logger& log = Logger::shared();
    if (deleted.size() == 1) {
        log.info("Deleted stale slash command with ID: " + std::to_string(deleted.front().id.value_or(0)));
    } else if (!deleted.empty()) {
        constexpr std::size_t named = 3;
        std::string line = "Deleted " + std::to_string(deleted.size()) + " stale slash commands with IDs: ";
        for (std::size_t i = 0; i < deleted.size() && i < named; ++i) {
            if (i > 0) line += ", ";
            line += std::to_string(deleted[i].id.value_or(0));
        }
        if (deleted.size() > named) line += " and " + std::to_string(deleted.size() - named) + " more";
        log.info(line);
    }
    if (added == 1) {
        log.info("Added a new slash command");
    } else if (added > 1) {
        log.info("Added " + std::to_string(added) + " new slash commands");
    }
}

}  // namespace

bool SlashCommandIndexSync::bringInLine(const SlashCommandRepository& repository, const SlashCommandFiles& files,
                                        const std::string& extension) {
    // Lists open on screen bring the rows in line on threads of their own, beside the palette
    // on the main thread: one at a time, so that two never add the same file twice.
    static std::mutex oneAtATime;
    const std::lock_guard lock(oneAtATime);
    auto paths = files.commandFilePaths();
    if (!paths) return false;
    const Logger& log = Logger::shared();
    bool changed = false;
    try {
        const auto rows = repository.fetchAll();
        const std::unordered_set<std::string> onDisk(paths->begin(), paths->end());
        std::unordered_set<std::string> indexed;
        std::vector<SlashCommand> stale;
        for (const auto& row : rows) {
            indexed.insert(row.filePath);
            if (onDisk.count(row.filePath) == 0 && row.id) stale.push_back(row);
        }
        std::vector<SlashCommand> added;
        for (const auto& path : *paths) {
            if (indexed.count(path) != 0) continue;
            std::string name = path;
            if (name.size() >= extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
                name.erase(name.size() - extension.size());
            }
            added.push_back(SlashCommand{std::nullopt, std::move(name), path});
        }
        if (stale.empty() && added.empty()) return false;
        // One transaction for the whole folder; a row that cannot be written (a name taken by
        // a row for another file) is logged and left out, the others are kept.
        std::size_t saved = 0;
        repository.dbQueue()->write([&](DatabaseConnection& db) {
            saved = 0;
            for (const auto& row : stale) db.deleteOne<SlashCommand>(*row.id);
            for (const auto& command : added) {
                try {
                    db.save(command);
                    ++saved;
                } catch (const std::exception& error) {
                    log.error(std::string("Failed to add a slash command: ") + error.what());
                }
            }
        });
        changed = !stale.empty() || saved > 0;
        logChanges(stale, saved);
    } catch (const std::exception& error) {
        log.error(std::string("Failed to sync slash commands: ") + error.what());
        changed = false;
    }
    return changed;
}

}  // namespace tavrin

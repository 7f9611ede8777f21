#include "commands/SlashCommandIndexSync.hpp"

#include <exception>
#include <unordered_set>

#include "commands/SlashCommandFiles.hpp"
#include "core/Logger.hpp"
#include "storage/SlashCommandRepository.hpp"

namespace tavrin {

bool SlashCommandIndexSync::bringInLine(const SlashCommandRepository& repository, const SlashCommandFiles& files,
                                        const std::string& extension) {
    auto paths = files.commandFilePaths();
    if (!paths) return false;
    const Logger& log = Logger::shared();
    bool changed = false;
    try {
        const auto rows = repository.fetchAll();
        const std::unordered_set<std::string> onDisk(paths->begin(), paths->end());
        std::unordered_set<std::string> indexed;
        for (const auto& row : rows) {
            indexed.insert(row.filePath);
            if (onDisk.count(row.filePath) != 0 || !row.id) continue;
            repository.remove(*row.id);
            changed = true;
            log.info("Deleted stale slash command: " + row.name);
        }
        for (const auto& path : *paths) {
            if (indexed.count(path) != 0) continue;
            std::string name = path;
            if (name.size() >= extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
                name.erase(name.size() - extension.size());
            }
            repository.save(SlashCommand{std::nullopt, name, path});
            changed = true;
            log.info("Added new slash command: " + name);
        }
    } catch (const std::exception& error) {
        log.error(std::string("Failed to sync slash commands: ") + error.what());
    }
    return changed;
}

}  // namespace tavrin

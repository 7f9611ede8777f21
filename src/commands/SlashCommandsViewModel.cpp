/*
 * Keeps one profile's slash commands in memory: rows come from the repository, each prompt's text
 * from its file, and publish swaps the list and emits the change signal. Edits are queued on the
 * main queue, change files and rows in an order that can be undone on failure, then reload on a
 * detached thread and post slashCommandsDidChange so every live store reloads. Loads are numbered,
 * and a result lands only when newer than the last one that landed.
 */
#include "commands/SlashCommandsViewModel.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <map>
#include <set>
#include <thread>
#include <unordered_set>

#include "commands/SlashCommandFiles.hpp"
#include "commands/SlashCommandIndexSync.hpp"
#include "commands/SlashCommandName.hpp"
#include "commands/SlashCommandNameSanitizer.hpp"
#include "core/AppDirectories.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"
#include "core/MainThreadHandoff.hpp"
#include "core/NotificationNames.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/SlashCommandRepository.hpp"

namespace tavrin {
namespace {

const Logger& log() { return Logger::shared(); }

// A linear search over every row; none when no row has the id.
std::optional<SlashCommand> rowWithId(const std::vector<SlashCommand>& rows, std::int64_t id) {
    auto found = std::find_if(rows.begin(), rows.end(), [id](const SlashCommand& row) { return row.id == id; });
    if (found == rows.end()) return std::nullopt;
    return *found;
}

// The name of a command with the sanitized base name `base` in `folder` (the root for none or
// an empty one), making the folder when it is missing; `createdFolder` tells whether it was made.
std::string commandNameIn(const SlashCommandFiles& commandFiles, const std::string& base,
                          const std::optional<std::string>& folder, bool& createdFolder) {
    // createdFolder is touched only when a folder is named. The folder is sanitised before
    // anything is made, so a bad one throws with nothing created; createFolder gives false for an
    // existing folder, so a rollback never removes one this call did not make. Example: base
    // "email" and folder "Work Stuff" give "work-stuff/email".
    if (!folder || folder->empty()) return base;
    const std::string sanitizedFolder = SlashCommandNameSanitizer::sanitizedFolder(*folder);
    createdFolder = commandFiles.createFolder(sanitizedFolder);
    return sanitizedFolder + "/" + base;
}

// An empty completion is skipped; a nullopt error means success.
void finish(const SlashCommandsViewModel::Completion& done, const std::optional<std::string>& error) {
    if (done) done(error);
}

// One line for the command files a load could not read, however many: a folder removed while
// Tavrin was closed leaves thousands of rows until the next synchronisation drops them. It names
// the first few files, each with its reason.
void logSkippedFiles(const std::vector<std::pair<std::string, std::string>>& skipped) {
    // Example: five skipped files give one line naming the first three with their reasons, then
    // "and 2 more".
    if (skipped.empty()) return;
    if (skipped.size() == 1) {
        log().warning("Skipped slash-command file " + skipped.front().first + ": " + skipped.front().second);
        return;
    }
    constexpr std::size_t named = 3;
    std::string line = "Skipped " + std::to_string(skipped.size()) + " slash-command files: ";
    for (std::size_t i = 0; i < skipped.size() && i < named; ++i) {
        if (i > 0) line += ", ";
        line += skipped[i].first + " (" + skipped[i].second + ")";
    }
    if (skipped.size() > named) line += " and " + std::to_string(skipped.size() - named) + " more";
    log().warning(line);
}

// Logs a failed operation with its fixed text and the error's description.
std::string fail(const char* text, const std::exception& error) {
    // The description is returned so callers can hand it to their completion as the error.
    std::string description = error.what();
    log().error(text + description);
    return description;
}

}  // namespace

std::shared_ptr<SlashCommandsViewModel> SlashCommandsViewModel::create(std::shared_ptr<DatabaseManager> databaseManager,
                                                                       FileRevealer fileRevealer, FirstLoad firstLoad) {
    // A shared_ptr owns the store from the start, since its loads and edits take weak_from_this
    // and shared_from_this.
    std::shared_ptr<SlashCommandsViewModel> store(
        new SlashCommandsViewModel(std::move(databaseManager), std::move(fileRevealer)));
    std::weak_ptr<SlashCommandsViewModel> weak = store;
    // Another store's change is read off the main thread: with thousands of commands, every
    // live store reading every file on the main thread would hold up the program at each save.
    store->notificationObserver_ =
        NotificationCenter::defaultCenter().observe(notifications::slashCommandsDidChange, [weak] {
            // The observer holds the store weakly. Its reload skips synchronisation, so it posts
            // no notification itself and cannot start a loop.
            MainQueue::async([weak] {
                if (auto live = weak.lock()) live->loadSlashCommandsInBackground();
            });
        });
    // FirstLoad::now reads on the calling thread without synchronising; otherwise the index is
    // brought in line and read in the background.
    if (firstLoad == FirstLoad::now) {
        store->loadSlashCommands();
    } else {
        store->syncAndLoadInBackground();
    }
    return store;
}

// A null database manager is refused with std::invalid_argument; the repository pointer points
// into the manager, which databaseManager_ keeps alive.
SlashCommandsViewModel::SlashCommandsViewModel(std::shared_ptr<DatabaseManager> databaseManager,
                                               FileRevealer fileRevealer)
    : databaseManager_(databaseManager
                           ? std::move(databaseManager)
                           : throw std::invalid_argument("SlashCommandsViewModel needs its profile's database")),
      fileRevealer_(std::move(fileRevealer)) {
    slashCommandRepository_ = &databaseManager_->slashCommandRepository();
}

SlashCommandsViewModel::~SlashCommandsViewModel() = default;

SlashCommandFiles SlashCommandsViewModel::files() const {
    return SlashCommandFiles(AppDirectories::slashCommandsDirectory());
}

std::optional<std::vector<SlashCommandPrompt>> SlashCommandsViewModel::readPrompts(
    const SlashCommandRepository& repository, const SlashCommandFiles& commandFiles) {
    // Static so the background thread can run it without the store. A failed fetch gives none,
    // which callers tell apart from an empty list; prompts follow fetch order. Rows whose path
    // leaves the root each get a warning, and unreadable files are logged together.
    std::vector<SlashCommand> rows;
    try {
        rows = repository.fetchAll();
    } catch (const std::exception& error) {
        fail("Failed to load slash commands: ", error);
        return std::nullopt;
    }
    std::vector<SlashCommandPrompt> prompts;
    prompts.reserve(rows.size());
    std::vector<std::pair<std::string, std::string>> skipped;
    for (auto& row : rows) {
        if (!commandFiles.resolve(row.filePath)) {
            log().warning("Skipped slash command " + std::to_string(row.id.value_or(0)) +
                          ": its file path leads outside the slash-command folder");
            continue;
        }
        std::string refusal;
        auto text = commandFiles.readText(row.filePath, refusal);
        if (!text) {
            skipped.emplace_back(row.filePath, std::move(refusal));
            continue;
        }
        prompts.push_back({row.id, std::move(row.name), std::move(*text)});
    }
    logSkippedFiles(skipped);
    return prompts;
}

void SlashCommandsViewModel::publish(std::vector<SlashCommandPrompt> prompts) {
    // hasLoaded_ is set before the signal, so listeners already see the list as loaded.
    slashCommandPrompts_ = std::move(prompts);
    hasLoaded_ = true;
    slashCommandPromptsChanged_.emit();
}

void SlashCommandsViewModel::loadSlashCommands() {
    auto prompts = readPrompts(*slashCommandRepository_, files());
    // A failed read leaves the list and load counters unchanged.
    if (!prompts) return;
    // A background load started before this one must not land over it.
    newestLanded_ = loadsStarted_;
    publish(std::move(*prompts));
}

void SlashCommandsViewModel::loadSlashCommandsInBackground(std::function<void()> then) {
    startBackgroundLoad(false, std::move(then));
}

void SlashCommandsViewModel::syncAndLoadInBackground() { startBackgroundLoad(true, {}); }

void SlashCommandsViewModel::startBackgroundLoad(bool bringIndexInLine, std::function<void()> then) {
    const auto number = ++loadsStarted_;
    // The reader holds the database and the store's folder, not the store: a store let go
    // meanwhile is not kept alive for its list.
    std::weak_ptr<SlashCommandsViewModel> weak = weak_from_this();
    // Synchronisation runs before the read, so the list includes rows it just added.
    std::thread([weak, number, bringIndexInLine, database = databaseManager_, root = files().root(),
                 extension = fileExtension_, then = std::move(then)]() mutable {
        const SlashCommandFiles commandFiles(root);
        const bool changed =
            bringIndexInLine &&
            SlashCommandIndexSync::bringInLine(database->slashCommandRepository(), commandFiles, extension);
        auto prompts = readPrompts(database->slashCommandRepository(), commandFiles);
        MainThreadHandoff::post([weak, number, changed, prompts = std::move(prompts), then = std::move(then)]() mutable {
            // Loads can land out of order: when load 5 lands first, load 4 is dropped. A landed
            // load, even a failed one, raises newestLanded_ so older ones stay out.
            if (auto store = weak.lock(); store && number > store->newestLanded_) {
                if (prompts) {
                    store->newestLanded_ = number;
                    store->publish(std::move(*prompts));
                } else {
                    store->newestLanded_ = number;
                    // The rows could not be read (logged): a list not read yet says it is
                    // empty rather than loading for ever.
                    if (!store->hasLoaded_) store->publish({});
                }
            }
            // The other stores read the rows the files brought.
            if (changed) NotificationCenter::defaultCenter().post(notifications::slashCommandsDidChange);
            // then runs whether or not the store is alive or this load was dropped.
            if (then) then();
        });
    }).detach();
}

bool SlashCommandsViewModel::syncSlashCommands() {
    // Synchronises on the calling thread and returns whether rows changed; the list is not
    // reloaded.
    return SlashCommandIndexSync::bringInLine(*slashCommandRepository_, files(), fileExtension_);
}

void SlashCommandsViewModel::save(const std::string& name, const std::string& prompt,
                                  const std::optional<std::string>& folder, Completion done) {
    // Queued with copies of the arguments; shared_from_this keeps the store alive until it runs.
    MainQueue::async([self = shared_from_this(), name, prompt, folder, done = std::move(done)] {
        self->performSave(name, prompt, folder, done);
    });
}

void SlashCommandsViewModel::deleteCommand(const SlashCommandPrompt& prompt, Completion done) {
    // A prompt without an id is ignored and done never runs; move does the same.
    if (!prompt.id) return;
    MainQueue::async(
        [self = shared_from_this(), id = *prompt.id, done = std::move(done)] { self->performDelete(id, done); });
}

void SlashCommandsViewModel::move(const SlashCommandPrompt& prompt, const std::optional<std::string>& folder,
                                  Completion done) {
    if (!prompt.id) return;
    MainQueue::async([self = shared_from_this(), id = *prompt.id, folder, done = std::move(done)] {
        self->performMove(id, folder, done);
    });
}

void SlashCommandsViewModel::performSave(const std::string& name, const std::string& prompt,
                                         const std::optional<std::string>& folder, const Completion& done) {
    // Sanitising the base name throws before anything is touched; then folder, file and row
    // follow, undone in reverse on failure. Example: "Email Draft" with no folder gives
    // "email-draft.txt".
    const SlashCommandFiles commandFiles = files();
    std::string filePath;
    bool createdFolder = false;
    bool wroteFile = false;
    try {
        const std::string base = SlashCommandNameSanitizer::sanitizedBaseName(name);
        const std::string commandName = commandNameIn(commandFiles, base, folder, createdFolder);
        filePath = commandName + fileExtension_;
        // writeNewFile refuses an existing file, so a name in use fails here with wroteFile still
        // false and the other command's file untouched.
        commandFiles.writeNewFile(filePath, prompt);
        wroteFile = true;
        slashCommandRepository_->save(SlashCommand{std::nullopt, commandName, filePath});
    } catch (const std::exception& error) {
        // Leave nothing behind that the index does not know of.
        if (wroteFile) commandFiles.removeFile(filePath);
        // Only a folder this save made is removed, and only when left empty.
        if (createdFolder) commandFiles.removeContainingFolderIfEmpty(filePath);
        finish(done, fail("Failed to save slash command: ", error));
        return;
    }
    finishChange(done);
}

void SlashCommandsViewModel::performDelete(std::int64_t id, const Completion& done) {
    std::optional<SlashCommand> row;
    try {
        // The row is fetched first so its path is known once it is gone. remove runs even when no
        // row matched; no file is then touched, but the list still reloads.
        row = rowWithId(slashCommandRepository_->fetchAll(), id);
        // The row goes first: when that fails, the file is still there and the two agree.
        slashCommandRepository_->remove(id);
    } catch (const std::exception& error) {
        finish(done, fail("Failed to delete slash command: ", error));
        return;
    }
    if (row) {
        const SlashCommandFiles commandFiles = files();
        // A stored path outside the root is never removed; the row is gone either way.
        if (commandFiles.resolve(row->filePath)) {
            commandFiles.removeFile(row->filePath);
            commandFiles.removeContainingFolderIfEmpty(row->filePath);
        } else {
            log().warning("Left the file of slash command " + std::to_string(row->id.value_or(0)) +
                          " alone: its path leads outside the slash-command folder");
        }
    }
    finishChange(done);
}

void SlashCommandsViewModel::performMove(std::int64_t id, const std::optional<std::string>& folder,
                                         const Completion& done) {
    std::optional<SlashCommand> row;
    try {
        row = rowWithId(slashCommandRepository_->fetchAll(), id);
    } catch (const std::exception& error) {
        finish(done, fail("Failed to move slash command: ", error));
        return;
    }
    // A row removed meanwhile counts as success, without a reload.
    if (!row) {
        finish(done, std::nullopt);
        return;
    }

    const SlashCommandFiles commandFiles = files();
    std::string newFilePath;
    bool createdFolder = false;
    bool movedFile = false;
    try {
        // A path outside the root fails before any folder is made or file moved.
        if (!commandFiles.resolve(row->filePath)) {
            throw SlashCommandFileError("The command file lies outside the slash-command folder");
        }
        // The stored base name is kept, sanitised again; only the folder changes. Example:
        // "work/email" moved to no folder becomes "email" in "email.txt".
        const std::string base = SlashCommandNameSanitizer::sanitizedBaseName(SlashCommandName::baseName(row->name));
        const std::string newName = commandNameIn(commandFiles, base, folder, createdFolder);
        newFilePath = newName + fileExtension_;
        // Moving into its own folder skips the file move but still saves the row.
        if (newFilePath != row->filePath) {
            // moveFile never replaces a file, so the same base name in the target folder throws
            // here with movedFile false.
            commandFiles.moveFile(row->filePath, newFilePath);
            movedFile = true;
        }
        slashCommandRepository_->save(SlashCommand{row->id, newName, newFilePath});
    } catch (const std::exception& error) {
        // Put the file back where the row says it is.
        if (movedFile) {
            // If moving back also fails, that is logged and the original error is still the one
            // reported.
            try {
                commandFiles.moveFile(newFilePath, row->filePath);
            } catch (const std::exception& restoreError) {
                log().error(std::string("Failed to move slash command file back: ") + restoreError.what());
            }
        }
        if (createdFolder) commandFiles.removeContainingFolderIfEmpty(newFilePath);
        finish(done, fail("Failed to move slash command: ", error));
        return;
    }
    // The folder that held the old file goes when nothing is left in it.
    commandFiles.removeContainingFolderIfEmpty(row->filePath);
    finishChange(done);
}

// Reloads without synchronising; then, on the main thread, posts the change for every store and
// reports success, after the list is republished or the load dropped.
void SlashCommandsViewModel::finishChange(const Completion& done) {
    // The task's store stays alive until its list is read again and the change is told.
    loadSlashCommandsInBackground([self = shared_from_this(), done] {
        NotificationCenter::defaultCenter().post(notifications::slashCommandsDidChange);
        finish(done, std::nullopt);
    });
}

void SlashCommandsViewModel::revealInFinder(const SlashCommandPrompt& prompt) {
    // A missing id or row returns silently; a path outside the root or a missing revealer is
    // logged.
    if (!prompt.id) return;
    std::optional<SlashCommand> row;
    try {
        row = rowWithId(slashCommandRepository_->fetchAll(), *prompt.id);
    } catch (const std::exception& error) {
        fail("Failed to get slash command: ", error);
        return;
    }
    if (!row) return;
    auto path = files().resolve(row->filePath);
    if (!path) {
        log().warning("Cannot show slash command " + std::to_string(row->id.value_or(0)) + ": its path leads outside the slash-command folder");
        return;
    }
    if (!fileRevealer_) {
        log().warning("Cannot show slash command " + std::to_string(row->id.value_or(0)) + ": no file manager is connected");
        return;
    }
    fileRevealer_(*path);
}

std::vector<std::string> SlashCommandsViewModel::folders() const {
    // Folders come from the loaded list, not the disk, so one without commands is not offered;
    // std::set gives each once, in byte order.
    std::set<std::string> unique;
    for (const auto& prompt : slashCommandPrompts_) {
        if (auto folder = SlashCommandName::folder(prompt.name)) unique.insert(std::move(*folder));
    }
    return {unique.begin(), unique.end()};
}

std::vector<SlashCommandsViewModel::Group> SlashCommandsViewModel::groupedCommands() const {
    // The root group comes first and only when non-empty, then one group per folder in byte order,
    // each keeping list order. Example: "a", "z/b", "m/c" give root [a], m [c], z [b].
    Group root;
    std::map<std::string, std::vector<SlashCommandPrompt>> byFolder;
    for (const auto& prompt : slashCommandPrompts_) {
        if (auto folder = SlashCommandName::folder(prompt.name)) {
            byFolder[*folder].push_back(prompt);
        } else {
            root.prompts.push_back(prompt);
        }
    }
    std::vector<Group> groups;
    if (!root.prompts.empty()) groups.push_back(std::move(root));
    for (auto& [folder, prompts] : byFolder) groups.push_back({folder, std::move(prompts)});
    return groups;
}

}  // namespace tavrin

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "commands/FileRevealer.hpp"
#include "commands/SlashCommandPrompt.hpp"
#include "core/NotificationCenter.hpp"

namespace tavrin {

class DatabaseManager;
class SlashCommandFiles;
class SlashCommandRepository;

// The slash-command store of one profile. Each command is a text file under the shared
// "SlashCommands" folder and an index row in the profile's database; the store lists the
// commands whose files it can read, brings the rows in line with the files, and saves,
// deletes and moves commands. Every live store reloads after "slashCommandsDidChange", which
// a store posts after each change it made. Main thread only; always held by shared_ptr (the
// tasks of save, delete and move keep their store alive until they end).
class SlashCommandsViewModel : public std::enable_shared_from_this<SlashCommandsViewModel> {
public:
    // A folder and its commands; no folder for the commands at the root.
    struct Group {
        std::optional<std::string> folder;
        std::vector<SlashCommandPrompt> prompts;
        bool operator==(const Group&) const = default;
    };
    // How an operation ended: no error text on success. Called on the main thread.
    using Completion = std::function<void(const std::optional<std::string>& error)>;
    // When the store reads its list first: at once, in create; or off the main thread, the list
    // arriving a few main-loop turns later (a list on screen, which must not hold up the
    // program while thousands of command files are read).
    enum class FirstLoad { now, inBackground };
    // inBackground is syncAndLoadInBackground.
    // Without a database manager: the active profile's, at this moment.
    // `fileRevealer` shows a command's file; a store made without one cannot reveal.
    static std::shared_ptr<SlashCommandsViewModel> create(std::shared_ptr<DatabaseManager> databaseManager = nullptr,
                                                          FileRevealer fileRevealer = {},
                                                          FirstLoad firstLoad = FirstLoad::now);
    ~SlashCommandsViewModel();
    SlashCommandsViewModel(const SlashCommandsViewModel&) = delete;
    SlashCommandsViewModel& operator=(const SlashCommandsViewModel&) = delete;

    // The commands whose files could be read, in the order of their rows (by name).
    const std::vector<SlashCommandPrompt>& slashCommandPrompts() const { return slashCommandPrompts_; }
    // Fires after every assignment of `slashCommandPrompts`.
    sigc::signal<void()>& signalSlashCommandPromptsChanged() { return slashCommandPromptsChanged_; }
    const std::string& fileExtension() const { return fileExtension_; }

    // Reads the rows and every command's file again; replaces the list.
    void loadSlashCommands();
    // The same, with the reading done on a thread of its own: the list is replaced (and
    // `then`, if any, runs) in a later main-loop turn. Loads that end out of order never
    // bring back an older list.
    void loadSlashCommandsInBackground(std::function<void()> then = {});
    // A list on screen: the rows are first brought in line with the command files (those the
    // user dropped into the folder or took away), then read, all off the main thread. When
    // rows changed, every store hears "slashCommandsDidChange".
    void syncAndLoadInBackground();
    // Whether a load has replaced the list at least once.
    bool hasLoaded() const { return hasLoaded_; }
    // Whether a load started off the main thread has not landed yet.
    bool isLoadingInBackground() const { return loadsStarted_ > newestLanded_; }
    // Deletes rows whose file is gone and adds rows for files without one. Rows only: no file
    // is touched, nothing is reloaded or posted. True when a row was added or deleted.
    bool syncSlashCommands();

    // These start a main-loop task and return at once. A none or empty folder means the root.
    // `done` (optional) hears how the operation ended.
    void save(const std::string& name, const std::string& prompt, const std::optional<std::string>& folder,
              Completion done = {});
    void deleteCommand(const SlashCommandPrompt& prompt, Completion done = {});
    void move(const SlashCommandPrompt& prompt, const std::optional<std::string>& folder, Completion done = {});

    // Shows the command's file in the file manager (through the store's file revealer).
    void revealInFinder(const SlashCommandPrompt& prompt);

    // The folders of the listed commands, without duplicates, in byte order.
    std::vector<std::string> folders() const;
    // The root commands first (when there are any), then one group per folder in the order of
    // `folders`; list order within a group.
    std::vector<Group> groupedCommands() const;

private:
    SlashCommandsViewModel(std::shared_ptr<DatabaseManager> databaseManager, FileRevealer fileRevealer);

    void performSave(const std::string& name, const std::string& prompt, const std::optional<std::string>& folder,
                     const Completion& done);
    void performDelete(std::int64_t id, const Completion& done);
    void performMove(std::int64_t id, const std::optional<std::string>& folder, const Completion& done);
    // Reloads (in the background), then posts the change and tells `done`.
    void finishChange(const Completion& done);
    SlashCommandFiles files() const;
    void publish(std::vector<SlashCommandPrompt> prompts);
    void startBackgroundLoad(bool bringIndexInLine, std::function<void()> then);
    // What a load reads: the rows, then the file of each; none when the rows cannot be read.
    static std::optional<std::vector<SlashCommandPrompt>> readPrompts(const SlashCommandRepository& repository,
                                                                       const SlashCommandFiles& commandFiles);

    std::vector<SlashCommandPrompt> slashCommandPrompts_;
    bool hasLoaded_ = false;
    // Background loads by the order they were started; the newest one that landed.
    std::uint64_t loadsStarted_ = 0;
    std::uint64_t newestLanded_ = 0;
    std::shared_ptr<DatabaseManager> databaseManager_;
    const SlashCommandRepository* slashCommandRepository_ = nullptr;
    FileRevealer fileRevealer_;
    ObserverToken notificationObserver_;
    std::string fileExtension_ = ".txt";
    sigc::signal<void()> slashCommandPromptsChanged_;
};

}  // namespace tavrin

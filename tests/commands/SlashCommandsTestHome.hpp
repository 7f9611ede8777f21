#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/SlashCommandsViewModel.hpp"
#include "storage/SlashCommand.hpp"
#include "support/TempXdg.hpp"

namespace tavrin::testing {

// A temporary home with the default profile's database and the "SlashCommands" folder.
class SlashCommandsTestHome {
public:
    SlashCommandsTestHome();
    ~SlashCommandsTestHome();

    std::filesystem::path root() const;
    std::shared_ptr<DatabaseManager> database() const;
    std::shared_ptr<SlashCommandsViewModel> makeStore() const;

    void writeFile(const std::string& relativePath, const std::string& contents) const;
    std::optional<std::string> readFile(const std::string& relativePath) const;
    // Every entry below the root (hidden ones too), relative, sorted; folders end in "/".
    std::vector<std::string> entries() const;
    // Every regular file below the temporary home, absolute.
    std::vector<std::filesystem::path> allFiles() const;
    std::vector<SlashCommand> rows() const;
    void insertRow(const std::string& name, const std::string& filePath) const;
    // Commands from files: writes them, indexes them and returns a loaded store.
    std::shared_ptr<SlashCommandsViewModel> storeWithFiles(
        const std::vector<std::pair<std::string, std::string>>& files) const;

    const TempXdg& xdg() const { return xdg_; }

private:
    TempXdg xdg_;
};

// Starts an operation with a completion and runs the main loop until it reports; returns the
// error text, or none on success.
std::optional<std::string> awaitCompletion(const std::function<void(SlashCommandsViewModel::Completion)>& start);

std::vector<std::string> namesOf(const std::vector<SlashCommandPrompt>& prompts);

}  // namespace tavrin::testing

/*
 * Gives the slash-command tests a temporary home: the TempXdg member holds the scratch tree, and
 * the helpers write and read files below the slash-commands folder, list what is there, reach the
 * active profile's database and its slash_command rows, and build view models over that database.
 * The cached databases are dropped when a home is made and again when it goes, so no test reuses
 * another's DatabaseManager. storeWithFiles gives the order the view model needs: files first,
 * then a sync to index them as rows, then a load to list them. awaitCompletion turns a
 * completion-based operation into a call that returns its error by pumping the main loop.
 */
#include "SlashCommandsTestHome.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/AppDirectories.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {
namespace fs = std::filesystem;

// The body runs after xdg_ is built, so the cache is cleared once the temporary home exists.
SlashCommandsTestHome::SlashCommandsTestHome() { DatabaseManager::removeAllCachedForTesting(); }

// The body runs before the member xdg_ is destroyed, so the cache is cleared while the temporary
// home still exists.
SlashCommandsTestHome::~SlashCommandsTestHome() { DatabaseManager::removeAllCachedForTesting(); }

// The path is asked of AppDirectories on each call rather than stored, so a test that removes and
// recreates the folder still gets the same place.
fs::path SlashCommandsTestHome::root() const { return AppDirectories::slashCommandsDirectory(); }

std::shared_ptr<DatabaseManager> SlashCommandsTestHome::database() const {
    return testing::activeProfileDatabase();
}

std::shared_ptr<SlashCommandsViewModel> SlashCommandsTestHome::makeStore() const {
    return SlashCommandsViewModel::create(database());
}

void SlashCommandsTestHome::writeFile(const std::string& relativePath, const std::string& contents) const {
    fs::path path = root() / relativePath;
    // Creates every missing parent, so "a/b/c.txt" works on an empty root and "kept.txt" recreates
    // a root a test removed.
    fs::create_directories(path.parent_path());
    // Binary mode writes the contents byte for byte, so a "\r\n" in a prompt reaches the file
    // unchanged.
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::optional<std::string> SlashCommandsTestHome::readFile(const std::string& relativePath) const {
    std::ifstream in(root() / relativePath, std::ios::binary);
    // A missing file gives nullopt, so tests can tell a file that is absent from one holding "".
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> SlashCommandsTestHome::entries() const {
    std::vector<std::string> found;
    std::error_code ec;
    // The error_code overload leaves the iterator at its end when the root is missing, so a
    // removed root lists as empty instead of throwing.
    for (auto it = fs::recursive_directory_iterator(root(), ec); it != fs::recursive_directory_iterator(); ++it) {
        std::string relative = fs::relative(it->path(), root()).string();
        // Directory symlinks are not followed by the iterator and get no "/", so for example
        // "keep/" and "keep/.hidden" list as two entries.
        if (it->is_directory() && !it->is_symlink()) relative += "/";
        found.push_back(relative);
    }
    // Sorting makes the result independent of the order the file system returns entries in.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<fs::path> SlashCommandsTestHome::allFiles() const {
    std::vector<fs::path> found;
    // Walks the whole temporary home, not just the slash-commands root, so a file written outside
    // the folder shows up here too.
    for (const auto& entry : fs::recursive_directory_iterator(xdg_.root())) {
        // is_regular_file follows links, so symlinks are left out by the second check.
        if (entry.is_regular_file() && !entry.is_symlink()) found.push_back(entry.path());
    }
    return found;
}

std::vector<SlashCommand> SlashCommandsTestHome::rows() const {
    return database()->slashCommandRepository().fetchAll();
}

void SlashCommandsTestHome::insertRow(const std::string& name, const std::string& filePath) const {
    // No id is given, so the repository assigns one.
    database()->slashCommandRepository().save(SlashCommand{std::nullopt, name, filePath});
}

std::shared_ptr<SlashCommandsViewModel> SlashCommandsTestHome::storeWithFiles(
    const std::vector<std::pair<std::string, std::string>>& files) const {
    // Both steps are needed: sync only writes rows, and load reads those rows into the store's
    // list.
    for (const auto& [path, text] : files) writeFile(path, text);
    auto store = makeStore();
    store->syncSlashCommands();
    store->loadSlashCommands();
    return store;
}

std::optional<std::string> awaitCompletion(const std::function<void(SlashCommandsViewModel::Completion)>& start) {
    bool finished = false;
    std::optional<std::string> error;
    // The completion records the error before setting finished, so the loop's predicate never sees
    // a finished run without its result.
    start([&](const std::optional<std::string>& result) {
        error = result;
        finished = true;
    });
    // EXPECT rather than ASSERT, so a timeout records a failure and the call still returns, with
    // nullopt.
    EXPECT_TRUE(runMainLoopUntil([&] { return finished; })) << "the operation never finished";
    return error;
}

std::vector<std::string> namesOf(const std::vector<SlashCommandPrompt>& prompts) {
    std::vector<std::string> names;
    for (const auto& prompt : prompts) names.push_back(prompt.name);
    return names;
}

}  // namespace tavrin::testing

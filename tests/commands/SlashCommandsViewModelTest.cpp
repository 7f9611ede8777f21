/*
 * Tests SlashCommandsViewModel against real files below the slash-commands folder and real rows in
 * the profile database: saving, naming, deleting, moving, synchronising, loading, grouping and
 * revealing commands. The fixture wraps the view model's completion-based save, move and
 * deleteCommand in awaitCompletion, so each call returns its error text synchronously. It finds
 * prompts in the loaded list by their full name, such as "work/x". Logs are captured so tests can
 * check what is reported and that prompt text and the user's names never reach them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/LogCapture.hpp"
#include "SlashCommandsTestHome.hpp"
#include "commands/SlashCommandsViewModel.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::awaitCompletion;
using testing::namesOf;
using Strings = std::vector<std::string>;

class SlashCommandsViewModelTest : public ::testing::Test {
protected:
    std::optional<std::string> save(const std::shared_ptr<SlashCommandsViewModel>& store, const std::string& name,
                                    const std::string& prompt, std::optional<std::string> folder = std::nullopt) {
        // Returns nullopt on success or the error text the store reports.
        return awaitCompletion([&](auto done) { store->save(name, prompt, folder, done); });
    }
    std::optional<std::string> move(const std::shared_ptr<SlashCommandsViewModel>& store, const std::string& name,
                                    std::optional<std::string> folder) {
        // The prompt is looked up by its full name before the move, so callers pass "work/x", not
        // "x".
        return awaitCompletion([&](auto done) { store->move(prompt(store, name), folder, done); });
    }
    std::optional<std::string> remove(const std::shared_ptr<SlashCommandsViewModel>& store,
                                      const SlashCommandPrompt& p) {
        return awaitCompletion([&](auto done) { store->deleteCommand(p, done); });
    }
    SlashCommandPrompt prompt(const std::shared_ptr<SlashCommandsViewModel>& store, const std::string& name) {
        for (const auto& p : store->slashCommandPrompts()) {
            if (p.name == name) return p;
        }
        // ADD_FAILURE rather than FAIL, because FAIL cannot be used in a function returning a
        // value; the test goes on with an empty prompt.
        ADD_FAILURE() << "no command named " << name;
        return {};
    }
    Strings rowNames() {
        Strings names;
        // Rows as "name -> filePath", in the order fetchAll gives, so name and file can be checked
        // in one comparison.
        for (const auto& row : home.rows()) names.push_back(row.name + " -> " + row.filePath);
        return names;
    }

    testing::SlashCommandsTestHome home;
    testing::LogCapture logs;
};

TEST_F(SlashCommandsViewModelTest, SaveWritesTheFileAndRowAndEveryLiveStoreReloads) {
    auto store = home.makeStore();
    auto other = home.makeStore();
    int posts = 0;
    auto token = NotificationCenter::defaultCenter().observe(notifications::slashCommandsDidChange, [&] { ++posts; });
    // Quotes, a backslash, a "${x}", markup and a CRLF show that the text is stored and read back
    // without escaping or line-ending changes.
    const std::string text = "Say \"hi\" \\ ${x} <b>bold</b>\r\nnext line\n";

    EXPECT_EQ(save(store, "My Prompt", text, "Work Stuff"), std::nullopt);

    // "Work Stuff" and "My Prompt" are lowercased with spaces turned to dashes; the row name is
    // the file path without ".txt".
    EXPECT_EQ(home.readFile("work-stuff/my-prompt.txt"), text);
    EXPECT_EQ(rowNames(), Strings{"work-stuff/my-prompt -> work-stuff/my-prompt.txt"});
    ASSERT_EQ(store->slashCommandPrompts().size(), 1u);
    EXPECT_EQ(store->slashCommandPrompts()[0].prompt, text);
    // One save posts the change notification exactly once.
    EXPECT_EQ(posts, 1);
    // The second store picks up the change only through the main loop, so the test waits for it.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return other->slashCommandPrompts().size() == 1; }));
    EXPECT_EQ(other->slashCommandPrompts(), store->slashCommandPrompts());
    // The prompt text must not appear in the logs.
    EXPECT_FALSE(logs.containsText("Say \"hi\""));
}

TEST_F(SlashCommandsViewModelTest, SaveNamesFilesFromSanitisedNameAndFolder) {
    // An empty file marks a case that must be refused. Traced: "" folder acts like none; "  "
    // keeps a folder of two dashes; the slash in "a/b" is dropped; the name ".." and the folder
    // "../.." sanitise to nothing and are refused; "../up" keeps only "up"; a leading dot and NUL
    // bytes are removed; a 300-character name is refused.
    const struct {
        std::string name;
        std::optional<std::string> folder;
        std::string file;
    } cases[] = {
        {"My Prompt", std::nullopt, "my-prompt.txt"},
        {"Empty Folder", "", "empty-folder.txt"},
        {"spaces", "  ", "--/spaces.txt"},
        {"a/b", std::nullopt, "ab.txt"},
        {"Note", "My Notes", "my-notes/note.txt"},
        {"..", "x", ""},
        {"../../escape", "../..", ""},  // the folder ".." sanitises to nothing
        {"../../escape", "../up", "up/escape.txt"},
        {".hidden", std::nullopt, "hidden.txt"},
        {"nul\0byte"s, "f\0g"s, "fg/nulbyte.txt"},
        {std::string(300, 'n'), std::nullopt, ""},
    };
    auto store = home.makeStore();
    for (const auto& c : cases) {
        auto error = save(store, c.name, "text", c.folder);
        // The save must report an error, and nothing is written for it.
        if (c.file.empty()) {
            EXPECT_TRUE(error.has_value()) << "name " << c.name << " was not refused";
        } else {
            EXPECT_EQ(error, std::nullopt) << c.name;
            EXPECT_EQ(home.readFile(c.file), "text") << c.name;
        }
    }
    // Nothing of it landed outside the folder.
    for (const auto& file : home.allFiles()) {
        // Only ".txt" files are checked; a path relative to the root that starts with ".." would
        // lie outside the folder.
        if (file.extension() != ".txt") continue;
        EXPECT_EQ(fs::relative(file, home.root()).string().rfind("..", 0), std::string::npos) << file;
    }
    // Eight of the eleven cases expect a file, so eight prompts are listed.
    EXPECT_EQ(store->slashCommandPrompts().size(), 8u);
}

TEST_F(SlashCommandsViewModelTest, SaveNeverReplacesAFileAndUndoesItsFileWhenTheRowFails) {
    auto store = home.makeStore();
    home.writeFile("kept.txt", "written by hand");
    // "Kept" maps to the existing "kept.txt"; the save is refused, the hand-written text survives
    // and no row is added.
    EXPECT_TRUE(save(store, "Kept", "new text").has_value());
    EXPECT_EQ(home.readFile("kept.txt"), "written by hand");
    EXPECT_TRUE(home.rows().empty());

    // A row already holds the name (its file is gone): the insert fails, the new file goes.
    home.insertRow("team/dup", "team/elsewhere.txt");
    // The file "team/dup.txt" is written, the insert then fails on the taken name, and both the
    // new file and its emptied "team" folder are removed.
    EXPECT_TRUE(save(store, "dup", "text", "team").has_value());
    EXPECT_EQ(home.entries(), Strings{"kept.txt"});
    EXPECT_TRUE(logs.contains("3", "Failed to save slash command: "));
}

TEST_F(SlashCommandsViewModelTest, SaveWithoutFolderFailsWhenTheRootWasRemoved) {
    auto store = home.makeStore();
    fs::remove_all(home.root());
    // With the root gone a save without a folder fails, while a save with folder "f" succeeds and
    // leaves "f/x.txt" under the root.
    EXPECT_TRUE(save(store, "x", "text").has_value());
    EXPECT_EQ(save(store, "x", "text", "f"), std::nullopt);
    EXPECT_EQ(home.readFile("f/x.txt"), "text");
}

TEST_F(SlashCommandsViewModelTest, DeleteRemovesRowFileAndEmptiedFolder) {
    auto store = home.makeStore();
    ASSERT_EQ(save(store, "a", "1", "work"), std::nullopt);
    ASSERT_EQ(save(store, "b", "2", "keep"), std::nullopt);
    ASSERT_EQ(save(store, "c", "3"), std::nullopt);
    // The hidden file keeps "keep" from becoming empty, so only "work" is removed; the root itself
    // always stays.
    home.writeFile("keep/.hidden", "");

    EXPECT_EQ(remove(store, prompt(store, "work/a")), std::nullopt);
    EXPECT_EQ(remove(store, prompt(store, "keep/b")), std::nullopt);
    EXPECT_EQ(remove(store, prompt(store, "c")), std::nullopt);

    EXPECT_TRUE(home.rows().empty());
    EXPECT_TRUE(store->slashCommandPrompts().empty());
    EXPECT_EQ(home.entries(), (Strings{"keep/", "keep/.hidden"}));
    EXPECT_TRUE(fs::is_directory(home.root()));

    // A prompt whose row is already gone still succeeds; one without id does nothing.
    EXPECT_EQ(remove(store, SlashCommandPrompt{12345, "gone", ""}), std::nullopt);
    bool called = false;
    // A prompt without an id never calls its completion; the 50 ms of main loop gives a late call
    // the chance to show.
    store->deleteCommand(SlashCommandPrompt{std::nullopt, "x", ""}, [&](auto) { called = true; });
    testing::runMainLoopFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(called);
}

TEST_F(SlashCommandsViewModelTest, RowsPointingOutsideTheFolderAreSkippedAndTheirFilesLeftAlone) {
    const fs::path outside = home.root().parent_path() / "outside.txt";
    { std::ofstream(outside) << "not ours"; }
    // A relative path climbing out of the folder and an absolute path are both skipped at load.
    home.insertRow("evil", "../outside.txt");
    home.insertRow("absolute", outside.string());
    auto store = home.makeStore();
    EXPECT_TRUE(store->slashCommandPrompts().empty());
    EXPECT_TRUE(logs.contains("3", "Skipped slash command "));
    // Logs name rows by identifier: the names are the user's own words.
    EXPECT_FALSE(logs.containsText("evil"));

    for (const auto& row : home.rows()) {
        // The store lists neither row, so prompts are built from the raw rows; deleting them
        // removes the rows but never the outside file.
        EXPECT_EQ(remove(store, SlashCommandPrompt{row.id, row.name, ""}), std::nullopt);
    }
    EXPECT_TRUE(home.rows().empty());
    EXPECT_TRUE(fs::exists(outside));
}

// A folder of prompts removed while Tavrin was closed leaves its rows until the next
// synchronisation: each load says so in one line, not one line per file.
TEST_F(SlashCommandsViewModelTest, FilesThatVanishedAreReportedInOneLinePerLoad) {
    std::vector<std::pair<std::string, std::string>> files{{"kept.txt", "k"}};
    // Numbering from 1000 gives every name four digits, so string order matches numeric order and
    // the first three reported are p1000 to p1002.
    for (int i = 0; i < 500; ++i) files.emplace_back("Gone/p" + std::to_string(1000 + i) + ".txt", "x");
    auto store = home.storeWithFiles(files);
    ASSERT_EQ(store->slashCommandPrompts().size(), 501u);
    fs::remove_all(home.root() / "Gone");
    testing::LogCapture::clear();

    store->loadSlashCommands();
    // Creating a store loads it, so this is the second load after the removal.
    auto other = home.makeStore();  // another window's list, loaded before any synchronisation
    EXPECT_EQ(namesOf(store->slashCommandPrompts()), Strings{"kept"});
    EXPECT_EQ(namesOf(other->slashCommandPrompts()), Strings{"kept"});
    // One "Skipped" line per load: the reload of store and the load of other give two.
    EXPECT_EQ(testing::LogCapture::count("Skipped "), 2);
    // Three files are named and the rest counted: 500 − 3 = 497.
    EXPECT_EQ(testing::LogCapture::count("Skipped 500 slash-command files: Gone/p1000.txt (No such file or "
                                         "directory), Gone/p1001.txt (No such file or directory), Gone/p1002.txt "
                                         "(No such file or directory) and 497 more"),
              2);
}

TEST_F(SlashCommandsViewModelTest, MoveRenamesTheFileAndRowAndRemovesTheEmptiedFolder) {
    auto store = home.storeWithFiles({{"Notes/My Idea.txt", "idea"}});
    ASSERT_EQ(save(store, "x", "text", "work"), std::nullopt);

    // "work/x" moves to the root as "x.txt", and the emptied "work" folder is removed.
    EXPECT_EQ(move(store, "work/x", std::nullopt), std::nullopt);
    // The moved file gets the sanitised name "my-idea.txt", and "Notes" is removed once empty.
    EXPECT_EQ(move(store, "Notes/My Idea", "archive"), std::nullopt);
    // An empty folder means the root, where "x" already is, so nothing changes.
    EXPECT_EQ(move(store, "x", ""), std::nullopt);  // into its own folder: stays

    EXPECT_EQ(home.entries(), (Strings{"archive/", "archive/my-idea.txt", "x.txt"}));
    EXPECT_EQ(rowNames(), (Strings{"archive/my-idea -> archive/my-idea.txt", "x -> x.txt"}));
    EXPECT_EQ(namesOf(store->slashCommandPrompts()), (Strings{"archive/my-idea", "x"}));
}

TEST_F(SlashCommandsViewModelTest, MoveNeverReplacesAFileAndPutsTheFileBackWhenTheRowFails) {
    auto store = home.makeStore();
    ASSERT_EQ(save(store, "x", "mine", "work"), std::nullopt);
    home.writeFile("x.txt", "someone else's");
    // "x.txt" already exists, so the move is refused and both files keep their texts.
    EXPECT_TRUE(move(store, "work/x", std::nullopt).has_value());
    EXPECT_EQ(home.readFile("x.txt"), "someone else's");
    EXPECT_EQ(home.readFile("work/x.txt"), "mine");

    // The name "archive/x" belongs to a row whose file is gone: the update fails, the move is undone.
    home.insertRow("archive/x", "archive/old.txt");
    // The file is moved, the row update fails on the taken name, and the file goes back to
    // "work/x.txt" while the emptied "archive" is removed.
    EXPECT_TRUE(move(store, "work/x", "archive").has_value());
    EXPECT_EQ(home.readFile("work/x.txt"), "mine");
    EXPECT_EQ(home.entries(), (Strings{"work/", "work/x.txt", "x.txt"}));
    EXPECT_TRUE(logs.contains("3", "Failed to move slash command: "));
}

TEST_F(SlashCommandsViewModelTest, SynchronisationIndexesCommandFilesAndDropsStaleRows) {
    const fs::path outside = home.xdg().root() / "outside";
    fs::create_directories(outside);
    { std::ofstream(outside / "secret.txt") << "secret"; }
    home.writeFile("a.txt", "a");
    home.writeFile("Notes/Idea.txt", "idea");
    home.writeFile("x/y/z.txt", "z");
    home.writeFile(".hidden.txt", "h");
    home.writeFile("b.TXT", "b");
    home.writeFile("c.md", "c");
    home.writeFile(".git/d.txt", "d");
    home.writeFile("bad.txt", "caf\xE9");
    home.writeFile("na\xFFme.txt", "not UTF-8 name");
    fs::create_symlink(outside / "secret.txt", home.root() / "secret.txt");
    fs::create_directory_symlink(outside, home.root() / "linked");

    auto store = home.makeStore();
    store->syncSlashCommands();
    // Indexed are "a.txt", "Notes/Idea.txt", "x/y/z.txt" and "bad.txt", whose bytes are not valid
    // UTF-8. Left out are hidden files and folders, the upper-case ".TXT", ".md", the name that is
    // not UTF-8 and both symlinks.
    EXPECT_EQ(rowNames(),
              (Strings{"Notes/Idea -> Notes/Idea.txt", "a -> a.txt", "bad -> bad.txt", "x/y/z -> x/y/z.txt"}));
    // Sync writes rows only; the list changes at the next load.
    EXPECT_TRUE(store->slashCommandPrompts().empty());  // synchronisation does not reload
    store->loadSlashCommands();
    // "bad" has a row but is left out of the load, since its text cannot be read as UTF-8.
    EXPECT_EQ(namesOf(store->slashCommandPrompts()), (Strings{"Notes/Idea", "a", "x/y/z"}));

    fs::remove(home.root() / "a.txt");
    store->syncSlashCommands();
    EXPECT_EQ(rowNames(), (Strings{"Notes/Idea -> Notes/Idea.txt", "bad -> bad.txt", "x/y/z -> x/y/z.txt"}));
    // Removing "a.txt" drops its row at the next sync, while the other files stay.
    EXPECT_TRUE(logs.contains("6", "Deleted stale slash command with ID: "));
    EXPECT_TRUE(fs::exists(home.root() / "x/y/z.txt"));

    fs::remove_all(home.root());
    fs::create_directories(home.root());
    // An empty root leaves no row at all.
    store->syncSlashCommands();
    EXPECT_TRUE(home.rows().empty());
}

// A folder of thousands of prompt files dropped in, then removed: one line for the rows each
// synchronisation added or deleted, not one per file.
TEST_F(SlashCommandsViewModelTest, AFolderOfThousandsOfFilesIsLoggedInOneLinePerSync) {
    constexpr int files = 5000;
    // Clears the capture first and keeps only lines mentioning "slash command", so each call sees
    // just its own sync.
    const auto sync = [&](const std::shared_ptr<SlashCommandsViewModel>& store) {
        testing::LogCapture::clear();
        store->syncSlashCommands();
        Strings lines;
        for (const auto& line : testing::LogCapture::lines())
            if (line.find("slash command") != std::string::npos) lines.push_back(line);
        return lines;
    };
    fs::create_directories(home.root() / "Gone");
    for (int i = 0; i < files; ++i) std::ofstream(home.root() / "Gone" / ("p" + std::to_string(i) + ".txt")) << "p";
    auto store = home.makeStore();
    // Adding 5000 rows produces one summary line.
    EXPECT_EQ(sync(store), Strings{"Added 5000 new slash commands"});
    ASSERT_EQ(home.rows().size(), std::size_t(files));

    fs::remove_all(home.root() / "Gone");
    const Strings lines = sync(store);
    EXPECT_TRUE(home.rows().empty());
    // The first line, if any, is printed to help diagnose a failure.
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? std::string() : lines.front());
    EXPECT_EQ(lines[0].rfind("Deleted 5000 stale slash commands with IDs: ", 0), 0u) << lines[0];
    // Three IDs are listed and the rest counted: 5000 − 3 = 4997.
    EXPECT_NE(lines[0].find(" and 4997 more"), std::string::npos) << lines[0];
}

TEST_F(SlashCommandsViewModelTest, FoldersAndGroupsFollowTheLastSlash) {
    auto store = home.storeWithFiles(
        {{"a/b/c.txt", ""}, {"b/x.txt", ""}, {"b/y.txt", ""}, {"z.txt", ""}, {"Work/w.txt", ""}, {"ideas/i.txt", ""}});
    // A folder is everything before the last slash, so "a/b/c" sits in "a/b", not "a"; byte order
    // puts "Work" before the lower-case names.
    EXPECT_EQ(store->folders(), (Strings{"Work", "a/b", "b", "ideas"}));
    const auto groups = store->groupedCommands();
    // The root group plus the four folders.
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].folder, std::nullopt);
    EXPECT_EQ(namesOf(groups[0].prompts), Strings{"z"});
    EXPECT_EQ(groups[1].folder, "Work");
    EXPECT_EQ(groups[3].folder, "b");
    EXPECT_EQ(namesOf(groups[3].prompts), (Strings{"b/x", "b/y"}));

    // This store shares the same folder and files, so it indexes what the first test part wrote.
    auto foldersOnly = home.storeWithFiles({});
    fs::remove(home.root() / "z.txt");
    foldersOnly->syncSlashCommands();
    foldersOnly->loadSlashCommands();
    // With "z.txt" gone there is no root group, so the first group is "Work".
    EXPECT_EQ(foldersOnly->groupedCommands().front().folder, "Work");
}

TEST_F(SlashCommandsViewModelTest, RevealShowsTheCommandFileAndTasksKeepTheirStoreAlive) {
    fs::path shown;
    auto store = SlashCommandsViewModel::create(home.database(), [&](const fs::path& file) { shown = file; });
    ASSERT_EQ(save(store, "r", "text", "f"), std::nullopt);
    store->revealInFinder(prompt(store, "f/r"));
    // The revealer gets the absolute path of the command's file.
    EXPECT_EQ(shown, home.root() / "f/r.txt");

    // A store given no file revealer shows nothing and says why.
    auto silent = home.makeStore();
    shown.clear();
    silent->revealInFinder(prompt(silent, "f/r"));
    EXPECT_TRUE(shown.empty());

    // The owner lets go right after asking: the save still happens, and the store still alive
    // reads the list again (and with that, every read the save started is over before the test).
    store->save("late", "text", std::nullopt);
    store.reset();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return home.readFile("late.txt").has_value(); }));
    // The rows are "f/r" and "late".
    EXPECT_EQ(home.rows().size(), 2u);
    // The other store reloads once the save is done.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return silent->slashCommandPrompts().size() == 2; }));
}

}  // namespace
}  // namespace tavrin

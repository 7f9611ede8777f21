/*
 * Checks the exact info lines that repository calls write to the diagnostic log. Logging is
 * switched on before the database is set up, and each call to drain flushes the writer and reads
 * every file in the logs directory. It returns only the text past the offset it reached last time,
 * so each call sees just the lines logged since the previous one. The test runs a fixed series of
 * changes and calls on missing ids, then compares the whole list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DatabaseTestSupport.hpp"
#include "core/AppDirectories.hpp"
#include "core/DiagnosticLogWriter.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin::testing {
namespace {

// The repositories' info lines, read back from the diagnostic log file.
class RepositoryLogTest : public DatabaseTest {
protected:
    void SetUp() override {
        // Must come before DatabaseTest::SetUp: the first drain expects the table-creation and
        // initialization lines, which are logged while the database opens.
        UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
        DatabaseTest::SetUp();
    }

    // The messages logged since the previous call.
    std::vector<std::string> drain() {
        // Without the flush, buffered lines may not yet be in the files and the comparison would
        // miss them.
        DiagnosticLogWriter::shared().flush();
        std::string all;
        // The files are joined in the order the directory iterator gives, and consumed_ counts
        // bytes of that joined text.
        for (const auto& entry : std::filesystem::directory_iterator(AppDirectories::logsDirectory())) {
            std::ifstream in(entry.path());
            all += std::string(std::istreambuf_iterator<char>(in), {});
        }
        std::vector<std::string> messages;
        // Only the bytes past consumed_ are split into lines; moving consumed_ to the end makes
        // the next call start where this one stopped.
        std::istringstream lines(all.substr(consumed_));
        consumed_ = all.size();
        for (std::string line; std::getline(lines, line);) {
            const std::string marker = "[INFO] [main] ";
            // Lines without this marker are dropped, and only the text after it is kept: "...
            // [INFO] [main] Deleted gem g" yields "Deleted gem g".
            if (auto at = line.find(marker); at != std::string::npos)
                messages.push_back(line.substr(at + marker.size()));
        }
        return messages;
    }

    // Byte offset into the joined log text; it starts at zero, so the first drain returns
    // everything logged so far.
    std::size_t consumed_ = 0;
};

TEST_F(RepositoryLogTest, ChangesAreLoggedAndSilentNoOpsAreNot) {
    // This first drain consumes the setup lines so that the later comparison holds only the
    // repository calls.
    EXPECT_EQ(drain(), (std::vector<std::string>{"Database tables created/verified successfully.",
                                                 "Database initialized for profile: " + manager->profileId()}));
    const auto& chats = manager->bookmarkedChatRepository();
    const auto& folders = manager->bookmarkFolderRepository();
    // The insert and the folder create below have no line in the expected list, so both must stay
    // silent.
    chats.insert(BookmarkedChat{std::nullopt, "c1", "Chat", "/app/c1", "2", DatabaseDate::now(), false, std::nullopt});
    chats.updateShortcut("c1", std::nullopt);
    chats.updateTitle("c1", "Renamed");
    chats.updateFolder("c1", 12);
    chats.updateFolder("c1", std::nullopt);
    // On the unknown conversation, updateShortcut logs nothing, while remove still logs its delete
    // line; the folder rename and color change on id 77 also log nothing.
    chats.updateShortcut("nobody", "3");
    chats.remove("nobody");
    folders.rename(77, "Ghost");
    folders.updateColor(77, "red");
    folders.create(BookmarkFolder{std::nullopt, "F", DatabaseDate::now(), "red"});
    // A cleared color is logged as 'default'.
    folders.updateColor(1, std::nullopt);
    folders.rename(1, "G");
    folders.remove(1);
    manager->gemShortcutRepository().setShortcut("aaaaaaaaaaaa", std::nullopt);
    manager->gemShortcutRepository().deleteShortcut("aaaaaaaaaaaa");
    manager->gemRepository().remove("aaaaaaaaaaaa");
    // A save without an id is logged with "new" as its ID, and so is the workspace remove without
    // an id.
    manager->slashCommandRepository().save(SlashCommand{std::nullopt, "tldr", "tldr.txt"});
    manager->slashCommandRepository().remove(5);
    manager->workspaceRepository().save(Workspace{std::nullopt, "W", {}, false});
    manager->workspaceRepository().remove(Workspace{std::nullopt, "W", {}, false});

    EXPECT_EQ(drain(), (std::vector<std::string>{
                           "Updated shortcut for bookmark c1: none",
                           "Updated title for bookmark c1",
                           "Updated folder for bookmark c1: 12",
                           "Updated folder for bookmark c1: none",
                           "Deleted bookmark for conversation nobody",
                           "Updated color for bookmark folder 1 to 'default'",
                           "Renamed bookmark folder 1",
                           "Deleted bookmark folder 1",
                           "Updated shortcut for gem aaaaaaaaaaaa: none",
                           "Deleted shortcut for gem aaaaaaaaaaaa",
                           "Deleted gem aaaaaaaaaaaa",
                           "Saved slash command with ID: new",
                           "Deleted slash command with ID: 5",
                           "Saved workspace with ID: new",
                           "Deleted workspace with ID: new",
                       }));
}

}  // namespace
}  // namespace tavrin::testing

/*
 * Checks that slash-command prompt files are skipped, each with a log line giving its name and
 * reason, when they are too large, not UTF-8, not regular files, or lead outside the commands
 * folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SlashCommandsTestHome.hpp"
#include "commands/SlashCommandFiles.hpp"
#include "support/LogCapture.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

class PromptFileLimitsTest : public ::testing::Test {
protected:
    testing::SlashCommandsTestHome home;
    testing::LogCapture logs;
};

TEST_F(PromptFileLimitsTest, AFileOverTheLimitIsSkippedWithALogLineAndTheOthersAreOffered) {
    home.writeFile("small.txt", "short prompt");
    // A file of exactly maximumFileSize bytes is still offered, so the limit is inclusive.
    home.writeFile("edge.txt", std::string(SlashCommandFiles::maximumFileSize, 'a'));
    {
        // Sparse: the size is real, the disk use is not.
        std::ofstream huge(home.root() / "huge.txt", std::ios::binary);
        // Seeking to maximumFileSize and writing one byte makes the file exactly one byte over the
        // limit.
        huge.seekp(static_cast<std::streamoff>(SlashCommandFiles::maximumFileSize));
        huge.put('x');
    }
    auto store = home.storeWithFiles({});
    EXPECT_EQ(testing::namesOf(store->slashCommandPrompts()), (std::vector<std::string>{"edge", "small"}));
    EXPECT_TRUE(logs.containsText("Skipped slash-command file huge.txt: larger than 1 MiB"));
}

TEST_F(PromptFileLimitsTest, EveryUnreadableFileIsNamedInTheLog) {
    home.writeFile("latin1.txt", "caf\xE9");
    fs::create_directories(home.root() / "folder.txt");
    // A FIFO, like the folder above, exists but is not a regular file.
    ASSERT_EQ(::mkfifo((home.root() / "pipe.txt").c_str(), 0600), 0);
    SlashCommandFiles files(home.root());
    struct Case {
        const char* path;
        const char* reason;
    };
    for (const Case& c : {Case{"latin1.txt", "not UTF-8 text"}, Case{"folder.txt", "not a regular file"},
                          Case{"pipe.txt", "not a regular file"}, Case{"/dev/zero", "leads outside"}}) {
        EXPECT_EQ(files.readText(c.path), std::nullopt) << c.path;
        EXPECT_TRUE(logs.containsText(std::string("Skipped slash-command file ") + c.path + ": ")) << c.path;
        EXPECT_TRUE(logs.containsText(c.reason)) << c.path;
    }
}

}  // namespace
}  // namespace tavrin

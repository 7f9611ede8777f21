/*
 * Tests SlashCommandFiles, which keeps every file operation inside the root of a fresh temporary
 * home. The tests cover path resolution that refuses anything leaving the root, whether by
 * spelling or through symlinks. They also cover creating files that never overwrite, moves that
 * never replace, reading only valid UTF-8 regular files, sweeping stale save temporaries, and
 * owner-only permissions. Each test gets its own home, so no state carries between them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "SlashCommandsTestHome.hpp"
#include "commands/SlashCommandFiles.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class SlashCommandFilesTest : public ::testing::Test {
protected:
    testing::SlashCommandsTestHome home;
    // Built from home.root(); this works only because members are constructed in declaration
    // order, so home exists before files.
    SlashCommandFiles files{home.root()};
};

TEST_F(SlashCommandFilesTest, ResolvesOnlyPathsThatStayInsideTheRoot) {
    // The target of the escaping symlinks below lies outside the command root, under the test
    // home's wider directory.
    const fs::path outside = home.xdg().root() / "outside";
    fs::create_directories(outside);
    home.writeFile("inside/kept.txt", "x");
    fs::create_directory_symlink(outside, home.root() / "escape");
    { std::ofstream(outside / "secret.txt") << "secret"; }
    fs::create_symlink(outside / "secret.txt", home.root() / "secret.txt");
    fs::create_symlink(outside / "nothing-yet.txt", home.root() / "dangling.txt");
    fs::create_symlink(home.root() / "inside/kept.txt", home.root() / "alias.txt");

    // A path that does not exist yet is accepted, as is a symlink whose target stays inside the
    // root.
    for (const std::string& accepted : {"a.txt"s, "inside/kept.txt"s, "new/dir/b.txt"s, "alias.txt"s}) {
        EXPECT_TRUE(files.resolve(accepted)) << accepted;
    }
    // Refused: any ".." component (even "a/../b.txt", which would land inside), non-canonical
    // spellings like "./", "//" or a trailing slash, an embedded NUL, and symlinks to directories,
    // files or missing targets outside.
    for (const std::string& refused :
         {""s, "/etc/passwd"s, "../x.txt"s, "a/../../x.txt"s, "a/../b.txt"s, "./a.txt"s, "a//b.txt"s, "a/"s,
          "a\0b.txt"s, "escape/x.txt"s, "secret.txt"s, "escape"s, "dangling.txt"s}) {
        EXPECT_FALSE(files.resolve(refused)) << refused;
    }
}

TEST_F(SlashCommandFilesTest, NewFilesNeverReplaceAnExistingOneAndLeaveNoTemporaryFile) {
    files.writeNewFile("a.txt", "first");
    EXPECT_THROW(files.writeNewFile("a.txt", "second"), SlashCommandFileError);
    EXPECT_EQ(home.readFile("a.txt"), "first");

    files.writeNewFile("b.txt", "");
    // A move onto an existing name fails, as does a move from a missing source; neither touches
    // either file.
    EXPECT_THROW(files.moveFile("b.txt", "a.txt"), SlashCommandFileError);
    EXPECT_THROW(files.moveFile("missing.txt", "c.txt"), SlashCommandFileError);
    EXPECT_EQ(home.readFile("a.txt"), "first");
    EXPECT_EQ(home.readFile("b.txt"), "");
    // Exactly the two real files remain, so the refused write and moves left no temporary file
    // behind.
    EXPECT_EQ(home.entries(), (std::vector<std::string>{"a.txt", "b.txt"}));

    // A refused path throws before anything is written, so nothing appears beside the root.
    EXPECT_THROW(files.writeNewFile("../escaped.txt", "x"), SlashCommandFileError);
    EXPECT_FALSE(fs::exists(home.root().parent_path() / "escaped.txt"));
}

TEST_F(SlashCommandFilesTest, ReadsUtf8TextOfRegularFilesOnly) {
    // The `s` literal keeps the embedded NUL, so the file really holds a CRLF and a zero byte.
    home.writeFile("plain.txt", "line 1\r\nline 2\0end"s);
    home.writeFile("bom.txt", "\xEF\xBB\xBFwith mark");
    // A lone byte that is not valid UTF-8 makes the whole file unreadable as text.
    home.writeFile("latin1.txt", "caf\xE9");
    fs::create_directories(home.root() / "folder.txt");
    // A FIFO checks that readText refuses non-regular files by type, not only directories.
    ASSERT_EQ(::mkfifo((home.root() / "pipe.txt").c_str(), 0600), 0);

    EXPECT_EQ(files.readText("plain.txt"), "line 1\r\nline 2\0end"s);
    EXPECT_EQ(files.readText("bom.txt"), "with mark");
    EXPECT_EQ(files.readText("latin1.txt"), std::nullopt);
    EXPECT_EQ(files.readText("folder.txt"), std::nullopt);
    EXPECT_EQ(files.readText("pipe.txt"), std::nullopt);  // and does not wait for a writer
    EXPECT_EQ(files.readText("missing.txt"), std::nullopt);
}

// A save that a process did not finish (killed mid-write) leaves its hidden temporary file; the
// next launch removes those older than a minute, in every folder, and nothing else.
TEST_F(SlashCommandFilesTest, StaleTemporaryFilesOfInterruptedSavesAreRemoved) {
    // An hour is far past the age limit; the in-progress file written later keeps the current time
    // and must survive.
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Each stale name is a dot, "slash-command-", six characters and ".tmp", at any folder depth.
    const char* stale[] = {".slash-command-Ab12Cd.tmp", "work/.slash-command-XXXXXX.tmp",
                           "work/deep/.slash-command-000000.tmp"};
    // Each kept name breaks the pattern in one way: five characters, no leading dot, wrong
    // extension, an unrelated file, or extra text after ".tmp".
    const char* kept[] = {".slash-command-Ab12C.tmp", "slash-command-Ab12Cd.tmp", ".slash-command-Ab12Cd.txt",
                          "work/notes.txt", ".hidden/.slash-command-Zz99Zz.tmp.keep"};
    for (const char* name : stale) {
        home.writeFile(name, "half a prompt");
        fs::last_write_time(home.root() / name, anHourAgo);
    }
    for (const char* name : kept) {
        home.writeFile(name, "x");
        fs::last_write_time(home.root() / name, anHourAgo);
    }
    // A save another running process has in progress.
    home.writeFile("work/.slash-command-Fr3sh1.tmp", "in progress");

    // The return value counts only removed files: the three stale ones, not the fresh one.
    EXPECT_EQ(files.removeStaleTemporaryFiles(), 3);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(home.root() / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(home.root() / name)) << name;
    EXPECT_TRUE(fs::exists(home.root() / "work/.slash-command-Fr3sh1.tmp"));
}

TEST_F(SlashCommandFilesTest, PromptFilesAreTheUsersAloneWhateverTheUmask) {
    // With umask 022 a default create would be readable by group and others; the old mask is
    // restored so later tests are unaffected.
    const mode_t previous = ::umask(022);
    files.writeNewFile("private.txt", "my prompt");
    ::umask(previous);
    // Masking with perms::all drops set-id and sticky bits, so only the nine permission bits are
    // compared.
    EXPECT_EQ(fs::status(home.root() / "private.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace tavrin

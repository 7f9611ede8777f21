/*
 * Checks how UserDefaults handles a defaults file that is too large, leftover temporary files
 * beside it, and a defaults file that is a symbolic link. Each test lays out files by hand in a
 * fresh TempXdg, then constructs UserDefaults, which is when these checks run. LogCapture records
 * what gets logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/UserDefaults.hpp"
#include "support/LogCapture.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    // Parent folders are made first, so a file can be placed before the config folder exists.
    // trunc replaces any earlier content.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class DefaultsFileSafetyTest : public ::testing::Test {
protected:
    testing::TempXdg xdg;
    testing::LogCapture logs;
    fs::path file() const { return xdg.appConfig() / "defaults.ini"; }
};

TEST_F(DefaultsFileSafetyTest, AFileOverTheLimitIsMovedAsideUnreadAndUnchanged) {
    writeFile(file(), "[bool]\nhasSeenOnboarding=true\n");
    // 16 * 1024 * 1024 + 1 = 16777217 bytes, one byte past 16 MiB.
    fs::resize_file(file(), 16 * 1024 * 1024 + 1);  // the rest reads as NUL bytes
    UserDefaults defaults(file());
    // The value in the file is never read.
    EXPECT_FALSE(defaults.boolForKey("hasSeenOnboarding"));
    // The oversize file is renamed with a ".corrupt" suffix at its full size, neither cut down nor
    // rewritten.
    EXPECT_EQ(fs::file_size(file().string() + ".corrupt"), 16u * 1024u * 1024u + 1u);
    defaults.setBool("launchAtLogin", true);
    // The next write starts a fresh file holding only the new value.
    EXPECT_LT(fs::file_size(file()), 1024u);
    EXPECT_TRUE(logs.containsText("larger than 16 MiB"));
}

TEST_F(DefaultsFileSafetyTest, TemporaryFilesOfAnInterruptedWriteAreRemovedAtStart) {
    writeFile(file(), "[bool]\nkept=true\n");
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Both names carry six characters after "defaults.ini." and are an hour old, so both count as
    // leftovers and are removed.
    for (const char* name : {"defaults.ini.Ab12Cd", "defaults.ini.XXXXXX"}) {
        writeFile(xdg.appConfig() / name, "[");
        fs::last_write_time(xdg.appConfig() / name, anHourAgo);
    }
    // A write another running process has in progress: it stays.
    writeFile(xdg.appConfig() / "defaults.ini.Fr3sh1", "[");
    // Not ours, or kept on purpose: these stay.
    for (const char* name :
         {"defaults.ini.corrupt", "defaults.ini.corrupt.1", "defaults.ini.Ab12C", "other.ini.Ab12Cd"})
        writeFile(xdg.appConfig() / name, "[");
    // The leftovers are removed during construction, while the real file is still read.
    UserDefaults defaults(file());
    EXPECT_TRUE(defaults.boolForKey("kept"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(xdg.appConfig())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"defaults.ini", "defaults.ini.Ab12C", "defaults.ini.Fr3sh1",
                                               "defaults.ini.corrupt", "defaults.ini.corrupt.1", "other.ini.Ab12Cd"}));
}

TEST_F(DefaultsFileSafetyTest, ALinkedFileIsWrittenThroughAndStaysALink) {
    const auto target = xdg.root() / "dotfiles" / "tavrin.ini";
    writeFile(target, "[bool]\nkept=true\n");
    fs::create_directories(file().parent_path());
    // The link target is relative and resolves against the config folder to the dotfiles copy.
    fs::create_symlink(fs::relative(target, file().parent_path()), file());

    UserDefaults defaults(file());
    defaults.setBool("added", true);
    // The write went into the target rather than replacing the link with a regular file.
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_NE(readFile(target).find("added=true"), std::string::npos);
    EXPECT_NE(readFile(target).find("kept=true"), std::string::npos);
    // A fresh instance reading through the link sees the new value.
    EXPECT_TRUE(UserDefaults(file()).boolForKey("added"));
}

}  // namespace
}  // namespace tavrin

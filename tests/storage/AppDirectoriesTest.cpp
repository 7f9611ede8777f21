/*
 * Checks where the app's data, config and cache folders lie under the XDG homes that TempXdg sets
 * up. Asking for a folder creates it, with the base folder, on first use, and never again after
 * that. It also checks the shared URL and size constants. Finally, restrictToOwner must tighten an
 * existing tree to owner-only modes without following links. The folder accessors are called for
 * their side effect as much as for the path they return.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "core/AppConstants.hpp"
#include "core/AppDirectories.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::TempXdg;

TEST(AppDirectories, TheFoldersLieInTheXdgDataFolder) {
    TempXdg xdg;
    EXPECT_EQ(AppDirectories::baseDirectory(), xdg.dataHome() / "org.tavrin.Tavrin");
    // The profile, slash-command and log folders sit inside the app's data folder. Config and
    // cache each get their own app folder.
    EXPECT_EQ(AppDirectories::profilesDirectory(), xdg.appData() / "Profiles");
    EXPECT_EQ(AppDirectories::slashCommandsDirectory(), xdg.appData() / "SlashCommands");
    EXPECT_EQ(AppDirectories::logsDirectory(), xdg.appData() / "Logs");
    EXPECT_EQ(AppDirectories::configDirectory(), xdg.configHome() / "org.tavrin.Tavrin");
    EXPECT_EQ(AppDirectories::cacheDirectory(), xdg.cacheHome() / "org.tavrin.Tavrin");
    // Each accessor above created its folder, so all of them must exist now.
    for (const auto& folder : {xdg.appData() / "Profiles", xdg.appData() / "SlashCommands", xdg.appData() / "Logs",
                               xdg.appConfig(), xdg.cacheHome() / "org.tavrin.Tavrin"}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
}

TEST(AppDirectories, TheLogsFolderFirstCreatesTheBaseFolderAndOnlyItself) {
    TempXdg xdg;
    // A fresh TempXdg starts with no app folder at all.
    ASSERT_FALSE(fs::exists(xdg.appData()));
    // Called only for its side effect of creating the folder.
    AppDirectories::logsDirectory();
    EXPECT_TRUE(fs::is_directory(xdg.appData() / "Logs"));
    EXPECT_FALSE(fs::exists(xdg.appData() / "Profiles"));
    EXPECT_FALSE(fs::exists(xdg.appData() / "SlashCommands"));
}

TEST(AppDirectories, ExistingFoldersAreSimplyUsed) {
    TempXdg xdg;
    // A tree placed there beforehand must survive the accessor untouched.
    fs::create_directories(xdg.appData() / "Profiles" / "keep");
    EXPECT_EQ(AppDirectories::profilesDirectory(), xdg.appData() / "Profiles");
    EXPECT_TRUE(fs::exists(xdg.appData() / "Profiles" / "keep"));
}

TEST(AppDirectories, AFolderDeletedWhileRunningIsNotBroughtBack) {
    TempXdg xdg;
    // The first call creates the folder. Once it is removed, later calls return the same path
    // without making it again.
    const auto logs = AppDirectories::logsDirectory();
    fs::remove_all(logs);
    EXPECT_EQ(AppDirectories::logsDirectory(), logs);
    EXPECT_FALSE(fs::exists(logs));
}

TEST(AppConstants, AddressesAndSizes) {
    EXPECT_FALSE(geminiHomeURL.empty());
    EXPECT_NE(geminiHomeURL.back(), '/');
    // The "/mystuff" join only gives a clean address because the home URL has no trailing slash.
    EXPECT_EQ(geminiMyStuffURL, geminiHomeURL + "/mystuff");
    EXPECT_EQ(popoverWidth, 450);
    EXPECT_EQ(popoverHeight, 600);
    EXPECT_EQ(mainWindowMinWidth, 800);
    EXPECT_EQ(mainWindowMinHeight, 600);
}

// The folders hold the user's sign-in and conversations: nobody else may read them. New ones
// are made so whatever the umask; an existing install is tightened at launch.
TEST(AppDirectories, OnlyTheUserMayEnterTheFoldersOrReadTheFiles) {
    TempXdg xdg;
    // Under umask 022, new folders would otherwise be 0755 and new files 0644. The old mask is put
    // back after restrictToOwner, since umask is process-wide.
    const mode_t previous = ::umask(022);
    const auto ownerOnlyFolder = fs::perms::owner_all;
    const auto ownerOnlyFile = fs::perms::owner_read | fs::perms::owner_write;
    // symlink_status reads a link itself rather than its target. Masking with perms::all keeps
    // only the permission bits.
    auto mode = [](const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::all; };

    // Made now.
    for (const auto& folder : {AppDirectories::baseDirectory(), AppDirectories::profilesDirectory(),
                               AppDirectories::configDirectory(), AppDirectories::cacheDirectory()}) {
        EXPECT_EQ(mode(folder), ownerOnlyFolder) << folder;
    }

    // Made by an earlier version, open to everyone.
    const auto open = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const fs::path website = AppDirectories::baseDirectory() / "Profiles" / "P" / "WebsiteData";
    // create_directories runs under umask 022 here, so "P" and WebsiteData start out readable by
    // group and others.
    fs::create_directories(website);
    fs::permissions(website, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    const fs::path cookies = website / "cookies.sqlite";
    const fs::path settings = AppDirectories::configDirectory() / "defaults.ini";
    const fs::path script = AppDirectories::cacheDirectory() / "tool";
    for (const auto& file : {cookies, settings, script}) {
        std::ofstream(file) << "x";
        fs::permissions(file, open);
    }
    fs::permissions(script, open | fs::perms::owner_exec | fs::perms::group_exec);
    // The base folder becomes 0751, which lets others pass through it.
    fs::permissions(AppDirectories::baseDirectory(), fs::perms::owner_all | fs::perms::group_read |
                                                         fs::perms::group_exec | fs::perms::others_exec);
    // Something of the user's elsewhere, linked from inside: never changed through the link.
    const fs::path elsewhere = xdg.root() / "elsewhere.txt";
    std::ofstream(elsewhere) << "x";
    fs::permissions(elsewhere, open);
    fs::create_symlink(elsewhere, AppDirectories::baseDirectory() / "link.txt");

    // At least five entries were loosened above: the base folder, WebsiteData and the three files.
    // The return value counts what was changed.
    EXPECT_GE(AppDirectories::restrictToOwner(), 5);
    ::umask(previous);
    EXPECT_EQ(mode(AppDirectories::baseDirectory()), ownerOnlyFolder);
    EXPECT_EQ(mode(website), ownerOnlyFolder);
    EXPECT_EQ(mode(cookies), ownerOnlyFile);
    EXPECT_EQ(mode(settings), ownerOnlyFile);
    // The owner keeps execute on the script. Only the group and other bits are removed.
    EXPECT_EQ(mode(script), ownerOnlyFile | fs::perms::owner_exec);
    // status follows the link, so this reads the outside file, which must keep its open mode.
    EXPECT_EQ(fs::status(elsewhere).permissions() & fs::perms::all, open);
    // A second launch finds nothing to change.
    EXPECT_EQ(AppDirectories::restrictToOwner(), 0);
}

}  // namespace
}  // namespace tavrin

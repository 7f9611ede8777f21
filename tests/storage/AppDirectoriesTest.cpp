#include <gtest/gtest.h>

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
    EXPECT_EQ(AppDirectories::profilesDirectory(), xdg.appData() / "Profiles");
    EXPECT_EQ(AppDirectories::slashCommandsDirectory(), xdg.appData() / "SlashCommands");
    EXPECT_EQ(AppDirectories::logsDirectory(), xdg.appData() / "Logs");
    EXPECT_EQ(AppDirectories::configDirectory(), xdg.configHome() / "org.tavrin.Tavrin");
    EXPECT_EQ(AppDirectories::cacheDirectory(), xdg.cacheHome() / "org.tavrin.Tavrin");
    for (const auto& folder : {xdg.appData() / "Profiles", xdg.appData() / "SlashCommands", xdg.appData() / "Logs",
                               xdg.appConfig(), xdg.cacheHome() / "org.tavrin.Tavrin"}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
}

TEST(AppDirectories, TheLogsFolderFirstCreatesTheBaseFolderAndOnlyItself) {
    TempXdg xdg;
    ASSERT_FALSE(fs::exists(xdg.appData()));
    AppDirectories::logsDirectory();
    EXPECT_TRUE(fs::is_directory(xdg.appData() / "Logs"));
    EXPECT_FALSE(fs::exists(xdg.appData() / "Profiles"));
    EXPECT_FALSE(fs::exists(xdg.appData() / "SlashCommands"));
}

TEST(AppDirectories, ExistingFoldersAreSimplyUsed) {
    TempXdg xdg;
    fs::create_directories(xdg.appData() / "Profiles" / "keep");
    EXPECT_EQ(AppDirectories::profilesDirectory(), xdg.appData() / "Profiles");
    EXPECT_TRUE(fs::exists(xdg.appData() / "Profiles" / "keep"));
}

TEST(AppDirectories, AFolderDeletedWhileRunningIsNotBroughtBack) {
    TempXdg xdg;
    const auto logs = AppDirectories::logsDirectory();
    fs::remove_all(logs);
    EXPECT_EQ(AppDirectories::logsDirectory(), logs);
    EXPECT_FALSE(fs::exists(logs));
}

TEST(AppConstants, AddressesAndSizes) {
    EXPECT_FALSE(geminiHomeURL.empty());
    EXPECT_NE(geminiHomeURL.back(), '/');
    EXPECT_EQ(geminiMyStuffURL, geminiHomeURL + "/mystuff");
    EXPECT_EQ(popoverWidth, 450);
    EXPECT_EQ(popoverHeight, 600);
    EXPECT_EQ(mainWindowMinWidth, 800);
    EXPECT_EQ(mainWindowMinHeight, 600);
}

}  // namespace
}  // namespace tavrin

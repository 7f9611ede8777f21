#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>


#include "app/EndToEndFixture.hpp"
#include "app/RunningApp.hpp"
#include "core/UserDefaults.hpp"
#include "storage/ProfileManager.hpp"
#include "support/AccessibilityTree.hpp"
#include "support/MainLoop.hpp"
#include "support/RemovalHold.hpp"
#include "support/XSession.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::AccessibilityTree;

class ProfileDeletionEndToEndTest : public EndToEndTest {
protected:
    fs::path settingsFile() const { return home_.appConfig() / "defaults.ini"; }

    // Presses the named control of the window once it is there; on failure the tree goes to
    // the test's output.
    bool press(const std::string& window, const std::string& name) {
        if (testing::runMainLoopUntil([&] { return AccessibilityTree::click(window, name); }, 30s)) return true;
        std::cerr << "No control \"" << name << "\" in " << window << ":\n" << AccessibilityTree::dump(".*");
        return false;
    }

    // Ctrl+comma in the presentation, then the Profiles tab.
    void openProfilesPane() {
        showPresentation();
        ASSERT_TRUE(pressInPresentationUntil("ctrl+comma", [] { return !testing::windowsNamed("^Settings$").empty(); }));
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return AccessibilityTree::press("^Settings$", "push button", "Profiles"); }, 20s));
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::exists("^Settings$", "New Profile"); },
                                              20s));
    }

    // Starts the program again after an earlier run of this test ended, and shows its
    // presentation from the tray once its own tray item and page are there.
    void launchAgainAndShow() {
        const auto items = bus_.registeredItems().size();
        const int pages = logCount("[WebView] decidePolicyFor response");
        const int shown = logCount("Popover is hidden, showing it");
        launch();
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return bus_.registeredItems().size() > items; }, 60s));
        ASSERT_TRUE(waitForLogCount("[WebView] decidePolicyFor response", pages + 1));
        activate();
        ASSERT_TRUE(waitForLogCount("Popover is hidden, showing it", shown + 1));
    }

    // Ends the program as a power loss or `kill -9` would: nothing of it runs after.
    void killProgram() {
        g_subprocess_send_signal(process_, SIGKILL);
        g_subprocess_wait(process_, nullptr, nullptr);
        g_object_unref(process_);
        process_ = nullptr;
    }
};

// A profile deleted in Settings, with its folder's removal held part way and the program
// killed once the shortened list is on disk: the next launch does not list the profile again
// (not even as a recovered one), and removes what was left of its folder.
TEST_F(ProfileDeletionEndToEndTest, AProfileDeletedBeforeAKillStaysDeletedAndItsFolderGoes) {
    launchAndShow();
    ASSERT_NO_FATAL_FAILURE(openProfilesPane());
    ASSERT_TRUE(press("^Settings$", "New Profile"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^New Profile$").empty(); }, 30s));
    testing::runCommand({"xdotool", "windowfocus", "--sync", testing::windowsNamed("^New Profile$").front()});
    testing::runCommand({"xdotool", "type", "--delay", "50", "Work"});
    testing::runCommand({"xdotool", "key", "Return"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return storedProfiles(settingsFile()).size() == 2; }, 30s));
    const ProfileRecord work = storedProfiles(settingsFile()).back();
    ASSERT_EQ(work.name, "Work");
    const fs::path folder = home_.appData() / "Profiles" / work.id;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return fs::is_directory(folder); }, 10s));
    // Private from the start.
    EXPECT_EQ(fs::status(folder).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return testing::windowsNamed("^New Profile$").empty(); }, 30s));

    testing::RemovalHold hold(folder);
    if (!hold.held()) GTEST_SKIP() << "this file system cannot keep a file from being removed";
    ASSERT_TRUE(press("^Settings$", "Delete profile"));
    ASSERT_TRUE(press("^Delete Profile$", "Delete"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return storedProfiles(settingsFile()).size() == 1; }, 30s));
    killProgram();
    ASSERT_TRUE(fs::exists(folder));
    hold.release();

    ASSERT_NO_FATAL_FAILURE(launchAgainAndShow());
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !fs::exists(folder); }, 30s));
    ASSERT_NO_FATAL_FAILURE(openProfilesPane());
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return AccessibilityTree::exists("^Settings$", "Delete profile") ||
                                                AccessibilityTree::contains("^Settings$", "Default"); },
                                  20s));
    testing::saveReviewScreenshot("profiles-after-a-deletion-cut-short");
    EXPECT_FALSE(AccessibilityTree::exists("^Settings$", "Delete profile"));
    EXPECT_FALSE(AccessibilityTree::contains("^Settings$", "Work"));
    EXPECT_FALSE(AccessibilityTree::containsPart("^Settings$", "Recovered profile"));
    const auto stored = storedProfiles(settingsFile());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored.front().isDefault);
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);
}

}  // namespace
}  // namespace tavrin

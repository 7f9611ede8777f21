#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/RunningApp.hpp"
#include "support/AccessibilityTree.hpp"
#include "support/MainLoop.hpp"
#include "support/XSession.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::runCommand;
using testing::windowsNamed;

// A sheet holds back the window it belongs to, and no other window of the program.
class ModalSheetEndToEndTest : public testing::RunningAppTest {
protected:
    // The one window titled `title` on the screen, once it is there; empty when it never is.
    std::string windowTitled(const std::string& title) {
        std::vector<std::string> found;
        testing::runMainLoopUntil([&] { return (found = windowsNamed("^" + title + "$")).size() == 1; }, 30s);
        return found.size() == 1 ? found.front() : std::string();
    }
    bool gone(const std::string& title) {
        return testing::runMainLoopUntil([&] { return windowsNamed("^" + title + "$").empty(); }, 30s);
    }
    // `keys` pressed in `window` once it has the keyboard.
    void pressIn(const std::string& window, const std::string& keys) {
        runCommand({"xdotool", "windowfocus", "--sync", window});
        runCommand({"xdotool", "key", "--clearmodifiers", keys});
    }
};

TEST_F(ModalSheetEndToEndTest, KeysReachAWindowWhileAnotherWindowHasASheetUp) {
    launch();
    waitUntilReady();
    // A main window, and Settings opened from it.
    launchAgain();
    const std::string main = windowTitled("Tavrin");
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    pressIn(main, "ctrl+comma");
    const std::string settings = windowTitled("Settings");
    ASSERT_FALSE(settings.empty());

    // Settings' New Profile sheet is up; Ctrl+T in the main window adds a panel there.
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::press("^Settings$", "push button", "Profiles"); }, 20s));
    ASSERT_TRUE(accessibility({"click", "Settings", "New Profile"}));
    const std::string profileSheet = windowTitled("New Profile");
    ASSERT_FALSE(profileSheet.empty());
    pressIn(main, "ctrl+t");
    EXPECT_TRUE(waitForLog("Total panels: 2", 30s)) << "Ctrl+T did not reach the main window";
    pressIn(profileSheet, "Escape");
    ASSERT_TRUE(gone("New Profile"));

    // The main window's Save Workspace sheet is up; Ctrl+W in Settings closes Settings.
    ASSERT_TRUE(accessibility({"click", "^Tavrin$", "Save current panels as a workspace"}));
    const std::string workspaceSheet = windowTitled("Save Workspace");
    ASSERT_FALSE(workspaceSheet.empty());
    pressIn(settings, "ctrl+w");
    EXPECT_TRUE(gone("Settings")) << "Ctrl+W did not reach Settings";
    // The sheet stays with its window, and closes as ever.
    pressIn(workspaceSheet, "Escape");
    EXPECT_TRUE(gone("Save Workspace"));
}

}  // namespace
}  // namespace tavrin

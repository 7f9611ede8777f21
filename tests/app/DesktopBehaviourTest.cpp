#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>

#include <glib.h>

#include "RunningApp.hpp"
#include "core/UserDefaults.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::defaultHotKey;
using testing::runCommand;
using testing::runMainLoopFor;
using testing::runMainLoopUntil;
using testing::windowsNamed;

const char* const shown = "Popover is hidden, showing it";
const char* const hidden = "Popover is not pinned, closing it";

bool presentationShown() { return !windowsNamed("^Tavrin$").empty(); }

// Where the window manager shows a window: the top-left corner of its content on the screen.
std::string framePosition(const std::string& id) {
    const auto geometry = testing::windowGeometry(id);
    return std::to_string(geometry.x) + "," + std::to_string(geometry.y);
}

// The visible main window (as wide as a main window, unlike the presentation), if any.
std::string mainWindow() {
    for (const auto& id : windowsNamed("^Tavrin$")) {
        static const std::regex size("Geometry: ([0-9]+)x([0-9]+)");
        std::smatch match;
        const std::string geometry = runCommand({"xdotool", "getwindowgeometry", id});
        if (std::regex_search(geometry, match, size) && std::stoi(match[1].str()) >= 800) return id;
    }
    return {};
}

using DesktopBehaviourTest = testing::RunningAppTest;

TEST_F(DesktopBehaviourTest, HotKeyShowsAndHidesThePopoverTenTimesInARow) {
    launch();
    waitUntilReady();
    for (int press = 1; press <= 10; ++press) {
        runCommand({"xdotool", "key", defaultHotKey});
        const bool showing = press % 2 == 1;
        if (showing) {
            ASSERT_TRUE(runMainLoopUntil([&] { return logCount(shown) == (press + 1) / 2; }, 20s)) << "press " << press;
        }
        ASSERT_TRUE(runMainLoopUntil([&] { return presentationShown() == showing; }, 20s)) << "press " << press;
        // A user's next press comes a moment later, once the window has settled.
        runMainLoopFor(400ms);
        ASSERT_EQ(presentationShown(), showing) << "press " << press;
    }
    EXPECT_EQ(logCount(shown), 5);
}

TEST_F(DesktopBehaviourTest, AHeldHotKeyTogglesOnce) {
    launch();
    waitUntilReady();
    runCommand({"xdotool", "keydown", defaultHotKey});
    runMainLoopFor(2s);
    runCommand({"xdotool", "keyup", defaultHotKey});
    ASSERT_TRUE(runMainLoopUntil([&] { return presentationShown(); }, 20s));
    runMainLoopFor(1s);
    EXPECT_EQ(logCount(shown), 1);
    EXPECT_EQ(logCount(hidden), 0);
    EXPECT_TRUE(presentationShown());
}

TEST_F(DesktopBehaviourTest, TheFloatingWindowKeepsItsFrameOverFiveShows) {
    // A returning user who chose the floating window earlier.
    UserDefaults::standard().setBool("useFloatingWindowMode", true);
    launch();
    waitUntilReady();
    std::vector<std::string> positions;
    for (int show = 0; show < 5; ++show) {
        runCommand({"xdotool", "key", defaultHotKey});
        std::vector<std::string> ids;
        ASSERT_TRUE(runMainLoopUntil([&] { return !(ids = windowsNamed("^Tavrin$")).empty(); }, 20s));
        runMainLoopFor(500ms);  // placed and framed
        positions.push_back(framePosition(ids.front()));
        runCommand({"xdotool", "key", defaultHotKey});
        ASSERT_TRUE(runMainLoopUntil([&] { return windowsNamed("^Tavrin$").empty(); }, 20s));
        runMainLoopFor(300ms);
    }
    ASSERT_FALSE(positions.front().empty());
    for (const auto& position : positions) EXPECT_EQ(position, positions.front());
}

TEST_F(DesktopBehaviourTest, AFailedScreenshotKeepsTheMainWindowAndSaysWhy) {
    // A region tool that cannot run stands in for a desktop without a working capture.
    const fs::path tools = home_.root() / "tools";
    fs::create_directories(tools);
    {
        std::ofstream tool(tools / "gnome-screenshot");
        tool << "#!/nonexistent/interpreter\n";
    }
    fs::permissions(tools / "gnome-screenshot", fs::perms::owner_all);
    launch({{"PATH", tools.string() + ":" + g_getenv("PATH")}});
    waitUntilReady();

    // Ctrl+N in the presentation opens a main window, which takes the focus from it.
    activate();
    ASSERT_TRUE(waitForLog(shown));
    focusPresentation();
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+n"});
    std::string window;
    ASSERT_TRUE(runMainLoopUntil([&] { return !(window = mainWindow()).empty(); }, 30s));
    ASSERT_TRUE(waitForLog("[WebView] WebView assigned to store"));
    // Its page has answered (the presentation's was the first).
    ASSERT_TRUE(waitForLogCount("[WebView] decidePolicyFor response", 2));

    // Ctrl+Shift+S there: the window steps aside for the capture and comes back, whole, with
    // the reason in a toast. The toast lasts a few seconds, and on a busy machine one read of
    // the accessibility tree takes one or two of them, so the look for it starts at the press.
    runCommand({"xdotool", "windowactivate", "--sync", window});
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+shift+s"});
    EXPECT_TRUE(testing::accessibleTextShown("Screenshot failed: could not start", 30s));
    ASSERT_TRUE(waitForLog("Screenshot failed, nothing to paste: could not start"));
    ASSERT_TRUE(runMainLoopUntil([&] { return mainWindow() == window; }, 20s));
    runMainLoopFor(500ms);
    EXPECT_EQ(mainWindow(), window);
}

TEST_F(DesktopBehaviourTest, EscapeClosesTheInnermostWindowOrSidebarFirst) {
    launch();
    waitUntilReady();
    activate();
    ASSERT_TRUE(waitForLog(shown));
    focusPresentation();

    // The keyboard-shortcuts sheet goes on Escape; the presentation stays.
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+h"});
    ASSERT_TRUE(runMainLoopUntil([] { return !windowsNamed("^Keyboard Shortcuts$").empty(); }, 20s));
    runCommand({"xdotool", "windowfocus", "--sync", windowsNamed("^Keyboard Shortcuts$").front()});
    runCommand({"xdotool", "key", "Escape"});
    ASSERT_TRUE(runMainLoopUntil([] { return windowsNamed("^Keyboard Shortcuts$").empty(); }, 20s));
    ASSERT_TRUE(runMainLoopUntil([] { return presentationShown(); }, 10s));

    // With the sidebar open, the first Escape closes the sidebar and the second the presentation.
    focusPresentation();
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+b"});
    runMainLoopFor(800ms);  // slid in
    runCommand({"xdotool", "key", "Escape"});
    runMainLoopFor(800ms);
    EXPECT_TRUE(presentationShown());
    runCommand({"xdotool", "key", "Escape"});
    EXPECT_TRUE(runMainLoopUntil([] { return !presentationShown(); }, 10s));

    // Settings (from the tray's menu) closes on Escape and on Ctrl+W.
    for (const char* key : {"Escape", "ctrl+w"}) {
        clickTrayMenuItem("Settings");
        std::vector<std::string> settings;
        ASSERT_TRUE(runMainLoopUntil([&] { return !(settings = windowsNamed("^Settings$")).empty(); }, 20s)) << key;
        runCommand({"xdotool", "windowfocus", "--sync", settings.front()});
        runCommand({"xdotool", "key", "--clearmodifiers", key});
        EXPECT_TRUE(runMainLoopUntil([] { return windowsNamed("^Settings$").empty(); }, 20s)) << key;
    }
}

}  // namespace
}  // namespace tavrin

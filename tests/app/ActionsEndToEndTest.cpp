#include <gtest/gtest.h>

#include "app/EndToEndFixture.hpp"
#include "core/BuildConfig.hpp"
#include "support/AccessibilityTree.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::runCommand;
using testing::runMainLoopUntil;
using testing::windowsNamed;

bool shown(const std::string& title, std::chrono::milliseconds timeout = 30s) {
    return runMainLoopUntil([&] { return !windowsNamed(title).empty(); }, timeout);
}
bool gone(const std::string& title, std::chrono::milliseconds timeout = 30s) {
    return runMainLoopUntil([&] { return windowsNamed(title).empty(); }, timeout);
}
bool windowShows(const std::string& window, const std::string& text, std::chrono::milliseconds timeout = 20s) {
    return runMainLoopUntil([&] { return AccessibilityTree::contains(window, text); }, timeout);
}
void key(const std::string& keys) { runCommand({"xdotool", "key", "--clearmodifiers", keys}); }

const std::string bookmarksPane = "Manage your bookmarked chats and assign keyboard shortcuts";
const std::string gemsPane = "Manage your custom Gems and assign keyboard shortcuts";

class ActionsEndToEndTest : public EndToEndTest {
protected:
    std::string storedTab() {
        return UserDefaults(home_.appConfig() / "defaults.ini").stringForKey("selectedSettingsTab");
    }
    // The visible main window (the popover is never shown in these tests when this is used).
    void focusMainWindow() {
        std::vector<std::string> ids;
        ASSERT_TRUE(runMainLoopUntil([&] { return !(ids = windowsNamed("^Tavrin$")).empty(); }, 30s));
        runCommand({"xdotool", "windowfocus", "--sync", ids.front()});
    }
    // A main window, once its page has loaded (after the presentation's own).
    void openMainWindow() {
        const int loads = server_.requestCount("/");
        launchAgain();
        ASSERT_TRUE(shown("^Tavrin$"));
        ASSERT_TRUE(runMainLoopUntil([&] { return server_.requestCount("/") > loads; }, 60s));
        ASSERT_TRUE(waitForLogCount("[WebView] Page finished loading", 2));
    }
};

// Settings is the one host of the library panes: its gear, Ctrl+comma and the palette's
// "Manage ..." entries all open it on the user's tab, and no other window takes its place.
TEST_F(ActionsEndToEndTest, EverySettingsEntryOpensTheOneSettingsWindowOnTheChosenTab) {
    launchAndShow();
    focusPresentation();
    key("ctrl+comma");
    ASSERT_TRUE(shown("^Settings$"));
    ASSERT_TRUE(windowShows("Settings", gemsPane));

    // The small shared views: the version caption at the foot of the sidebar.
    EXPECT_TRUE(windowShows("Settings", std::string("v") + build::version + " (" + build::buildNumber + ")"));
    EXPECT_FALSE(AccessibilityTree::contains("Settings", "Tavrin v"));

    // The Gems pane's header opens the account's gem pages in windows of their own.
    ASSERT_TRUE(AccessibilityTree::press("Settings", "push button", "View all gems"));
    EXPECT_TRUE(shown("^All Gems$"));
    EXPECT_TRUE(runMainLoopUntil([&] { return server_.requestCount("/gems/view") >= 1; }, 60s));
    ASSERT_TRUE(AccessibilityTree::press("Settings", "push button", "Create gem"));
    EXPECT_TRUE(shown("^Create Gem$"));
    EXPECT_TRUE(runMainLoopUntil([&] { return server_.requestCount("/gems/create") >= 1; }, 60s));

    // The user picks the Bookmarks tab; its header adds a folder and reads the list again.
    ASSERT_TRUE(AccessibilityTree::press("Settings", "push button", "Bookmarks"));
    ASSERT_TRUE(windowShows("Settings", bookmarksPane));
    ASSERT_TRUE(AccessibilityTree::press("Settings", "push button", "Refresh bookmarks"));
    ASSERT_TRUE(AccessibilityTree::press("Settings", "push button", "New Folder"));
    ASSERT_TRUE(shown("^New Folder$", 20s));
    runCommand({"xdotool", "windowfocus", "--sync", windowsNamed("^New Folder$").front()});
    runCommand({"xdotool", "type", "--delay", "30", "Recipes"});
    key("Return");
    EXPECT_TRUE(runMainLoopUntil(
        [&] { return column("SELECT name FROM bookmark_folder") == std::vector<std::string>{"Recipes"}; }, 20s));
    EXPECT_EQ(storedTab(), "bookmarks");

    // The footer's gear, pressed while Settings is open: the same window stays on Bookmarks.
    showPresentation();
    ASSERT_TRUE(shown("^Tavrin$"));
    ASSERT_TRUE(AccessibilityTree::press("Tavrin", "push button", "Settings"));
    testing::runMainLoopFor(300ms);
    EXPECT_TRUE(windowsNamed("^Bookmarks$").empty());
    EXPECT_EQ(windowsNamed("^Settings$").size(), 1u);
    EXPECT_TRUE(windowShows("Settings", bookmarksPane));
    EXPECT_EQ(storedTab(), "bookmarks");

    // Closed, then Ctrl+comma in a main window: Settings again, on Bookmarks.
    ASSERT_TRUE(AccessibilityTree::press("Settings", "frame", "Settings"));
    ASSERT_TRUE(gone("^Settings$"));
    if (!windowsNamed("^Tavrin$").empty()) {
        focusPresentation();
        key("Escape");
    }
    openMainWindow();
    focusMainWindow();
    key("ctrl+comma");
    ASSERT_TRUE(shown("^Settings$"));
    EXPECT_TRUE(windowShows("Settings", bookmarksPane));
    EXPECT_TRUE(windowsNamed("^Bookmarks$").empty());
    EXPECT_EQ(storedTab(), "bookmarks");

    // "Manage Gems" from the window's palette switches the open window to Gems.
    focusMainWindow();
    runFromPalette("Manage Gems");
    EXPECT_TRUE(windowShows("Settings", gemsPane));
    EXPECT_EQ(windowsNamed("^Settings$").size(), 1u);
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);
}

// A main window's palette runs the window's own commands: the export sheet, the shortcuts
// sheet, and opening it syncs the gems; Ctrl+Q asks before quitting, as the sheet lists.
TEST_F(ActionsEndToEndTest, AMainWindowsPaletteAndKeysRunTheWindowsOwnCommands) {
    launch();
    waitUntilReady();
    openMainWindow();

    // Opening the palette syncs the account's gems from the window's page.
    const int synced = logCount("[SharedCommandActions] Sync completed");
    focusMainWindow();
    const int opened = logCount("[CommandPalette] Loaded");
    key("ctrl+k");
    ASSERT_TRUE(waitForLogCount("[CommandPalette] Loaded", opened + 1));
    EXPECT_TRUE(waitForLog("[WindowContentView] Syncing gems on palette toggle"));
    EXPECT_TRUE(waitForLogCount("[SharedCommandActions] Sync completed", synced + 1));
    key("Escape");

    // "Export Conversation" opens the window's export sheet, as Ctrl+E does.
    runFromPalette("Export Conversation");
    ASSERT_TRUE(shown("^Export Conversation$"));
    ASSERT_TRUE(accessibility({"click", "Export Conversation", "Cancel"}));
    ASSERT_TRUE(gone("^Export Conversation$"));

    // "Show Keyboard Shortcuts" opens the window's own sheet, over the window.
    runFromPalette("Show Keyboard Shortcuts");
    ASSERT_TRUE(shown("^Keyboard Shortcuts$"));
    const auto sheet = windowsNamed("^Keyboard Shortcuts$").front();
    EXPECT_NE(runCommand({"xprop", "-id", sheet, "WM_TRANSIENT_FOR"}).find("window id"), std::string::npos)
        << "the shared Keyboard Shortcuts window opened instead of the window's sheet";
    runCommand({"xdotool", "windowfocus", "--sync", sheet});
    key("Escape");
    ASSERT_TRUE(gone("^Keyboard Shortcuts$"));

    // Ctrl+Q asks first; Cancel keeps the program running.
    focusMainWindow();
    key("ctrl+q");
    ASSERT_TRUE(shown("^Quit Tavrin\\?$"));
    ASSERT_TRUE(accessibility({"click", "Quit Tavrin\\?", "Cancel"}));
    ASSERT_TRUE(gone("^Quit Tavrin\\?$"));
    EXPECT_FALSE(windowsNamed("^Tavrin$").empty());

    // The sidebar's "Manage Gems" opens Settings on the Gems tab.
    focusMainWindow();
    key("ctrl+b");
    ASSERT_TRUE(runMainLoopUntil([&] { return AccessibilityTree::press("Tavrin", "push button", "Manage Gems"); }, 20s));
    ASSERT_TRUE(shown("^Settings$"));
    EXPECT_TRUE(windowShows("Settings", gemsPane));
    EXPECT_EQ(storedTab(), "gems");
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);
}

// The popover's footer sheets close when the user turns to another program.
TEST_F(ActionsEndToEndTest, ThePopoversSheetsCloseWhenAnotherProgramTakesTheFocus) {
    launchAndShow();
    focusPresentation();
    ASSERT_TRUE(AccessibilityTree::press("Tavrin", "push button", "Show keyboard shortcuts"));
    ASSERT_TRUE(shown("^Keyboard Shortcuts$"));

    // Another program's window takes the focus.
    GError* error = nullptr;
    GSubprocess* other = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, "xmessage", "-name", "Elsewhere",
                                          "-title", "Elsewhere", "Another program", nullptr);
    ASSERT_NE(other, nullptr) << (error ? error->message : "");
    ASSERT_TRUE(shown("^Elsewhere$"));
    runCommand({"xdotool", "windowactivate", "--sync", windowsNamed("^Elsewhere$").front()});

    // The popover makes way for the other program, and its sheet goes with it.
    EXPECT_TRUE(gone("^Keyboard Shortcuts$"));
    EXPECT_TRUE(gone("^Tavrin$"));
    g_subprocess_force_exit(other);
    g_subprocess_wait(other, nullptr, nullptr);
    g_object_unref(other);

    // The tray's "Settings" starts the same action as the footer's gear and Ctrl+comma.
    clickTrayMenuItem("Settings");
    ASSERT_TRUE(shown("^Settings$"));
    EXPECT_TRUE(windowShows("Settings", gemsPane));
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);
}

}  // namespace
}  // namespace tavrin

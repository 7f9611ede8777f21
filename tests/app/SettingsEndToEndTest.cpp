#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/EndToEndFixture.hpp"
#include "app/RunningApp.hpp"
#include "support/MainLoop.hpp"
#include "support/XSession.hpp"
#include "support/AccessibilityTree.hpp"
#include "support/ReadOnlyFolder.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::AccessibilityTree;

const std::string settings = "Settings";

// Ctrl+comma, pressed where a user presses it: in the presentation that has the keyboard.
void pressSettingsShortcut() { testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+comma"}); }

bool settingsShows(const std::string& text, std::chrono::milliseconds timeout = 20s) {
    return testing::runMainLoopUntil([&] { return AccessibilityTree::contains(settings, text); }, timeout);
}

TEST_F(SettingsEndToEndTest, SettingsWindowShowsEveryTabAndKeepsTheChosenOne) {
    launchAndShow();
    focusPresentation();

    // Nothing chosen yet: the Gems pane.
    pressSettingsShortcut();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Settings$").empty(); }, 30s));
    ASSERT_TRUE(settingsShows("Manage your custom Gems and assign keyboard shortcuts"));

    // Each tab by its name, and the pane it shows (the header's second line).
    const std::pair<const char*, const char*> tabs[] = {
        {"General", "Configure general application behavior"},
        {"Profiles", "Manage separate sessions with isolated data and web cookies"},
        {"Permissions", "Manage app permissions required for full functionality."},
        {"Shortcuts", "Configure keyboard shortcuts"},
        {"Gemini", "Configure Gemini behavior and preferences"},
        {"Gems", "Manage your custom Gems and assign keyboard shortcuts"},
        {"Bookmarks", "Manage your bookmarked chats and assign keyboard shortcuts"},
        {"Slash Commands", "Create custom slash commands with predefined prompts"},
        {"Workspaces", "Manage your saved panel configurations"},
        {"Support", "Get help or report an issue"},
    };
    for (const auto& [tab, subtitle] : tabs) {
        ASSERT_TRUE(AccessibilityTree::press(settings, "push button", tab)) << tab;
        EXPECT_TRUE(settingsShows(subtitle)) << tab;
        testing::runMainLoopFor(300ms);  // let it paint for the picture
        std::string file = std::string("settings-") + tab + ".png";
        std::replace(file.begin(), file.end(), ' ', '-');
        testing::saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / file);
    }
    EXPECT_TRUE(settingsShows("Report a Bug"));

    // General: the login switch writes the autostart entry, and removes it again.
    const fs::path entry = home_.configHome() / "autostart" / "org.tavrin.Tavrin.desktop";
    ASSERT_TRUE(AccessibilityTree::press(settings, "push button", "General"));
    ASSERT_TRUE(settingsShows("Launch at Login"));
    EXPECT_EQ(AccessibilityTree::isChecked(settings, "check box", "Launch at Login"), false);
    ASSERT_TRUE(AccessibilityTree::press(settings, "check box", "Launch at Login"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return fs::exists(entry); }, 10s));
    {
        // It starts the `tavrin` command, as the launcher does.
        std::ifstream in(entry);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("Exec=" + fs::canonical(TAVRIN_BINARY).string() + "\n"), std::string::npos)
            << text.str();
    }
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::isChecked(settings, "check box", "Launch at Login") == true; }, 10s));
    ASSERT_TRUE(AccessibilityTree::press(settings, "check box", "Launch at Login"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !fs::exists(entry); }, 10s));

    // Gemini: hiding the upgrade prompts takes them off the open page at once.
    ASSERT_TRUE(AccessibilityTree::press(settings, "push button", "Gemini"));
    ASSERT_TRUE(settingsShows("Hide Ultra Upgrade Prompts"));
    EXPECT_EQ(diagnosticLog(home_.appData() / "Logs").find("Ultra upsell element(s)"), std::string::npos);
    ASSERT_TRUE(AccessibilityTree::press(settings, "check box", "Hide Ultra Upgrade Prompts"));
    EXPECT_TRUE(waitForLog("Ultra upsell element(s)", 20s));
    EXPECT_TRUE(UserDefaults(home_.appConfig() / "defaults.ini").boolForKey("hideUltraUpsell"));

    // Closed on Workspaces, the window opens on Workspaces again.
    ASSERT_TRUE(AccessibilityTree::press(settings, "push button", "Workspaces"));
    ASSERT_TRUE(settingsShows("Manage your saved panel configurations"));
    ASSERT_TRUE(AccessibilityTree::press(settings, "frame", settings));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return testing::windowsNamed("^Settings$").empty(); }, 20s));
    EXPECT_EQ(UserDefaults(home_.appConfig() / "defaults.ini").stringForKey("selectedSettingsTab"), "workspaces");
    showPresentation();
    focusPresentation();
    pressSettingsShortcut();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Settings$").empty(); }, 30s));
    EXPECT_TRUE(settingsShows("Manage your saved panel configurations"));

    // Still running.
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);
}

// The control that holds the focus of the window `window`, as "role name".
std::string focusedIn(const std::string& window) {
    const auto control = AccessibilityTree::focusHeldIn(window);
    return control ? control->first + " " + control->second : std::string("nothing");
}

// Whether the window `id` (named `window`) gets the keyboard, with the focus on `control`.
bool keyboardGoesTo(const std::string& id, const std::string& window, const std::string& control) {
    return testing::runMainLoopUntil([&] { return testing::focusedWindow() == id && focusedIn(window) == control; },
                                     30s);
}

// Opens Settings from the presentation with Ctrl+comma; its window.
std::string openSettingsFromThePresentation() {
    pressSettingsShortcut();
    std::vector<std::string> ids;
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !(ids = testing::windowsNamed("^Settings$")).empty(); }, 30s));
    return ids.empty() ? std::string() : ids.front();
}

// A settings folder that cannot be written: every tab can still be reached, with no alert per
// click (showing a pane stores nothing); a real setting says why it was not changed, naming the
// settings file, in an alert no wider than the Settings window; so does Launch at Login with a
// read-only folder above the settings (the autostart folder cannot be made) and with a
// read-only autostart folder.
TEST_F(SettingsEndToEndTest, TabsWorkWhileSettingsCannotBeSaved) {
    launchAndShow();
    focusPresentation();
    const std::string window = openSettingsFromThePresentation();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(settingsShows("Manage your custom Gems and assign keyboard shortcuts"));

    testing::ReadOnlyFolder settingsFolder(home_.appConfig());
    ASSERT_TRUE(settingsFolder.held());
    const std::pair<const char*, const char*> tabs[] = {
        {"Profiles", "Manage separate sessions with isolated data and web cookies"},
        {"Permissions", "Manage app permissions required for full functionality."},
        {"Support", "Get help or report an issue"},
        {"Gemini", "Configure Gemini behavior and preferences"},
    };
    for (const auto& [tab, subtitle] : tabs) {
        ASSERT_TRUE(AccessibilityTree::press(settings, "push button", tab)) << tab;
        EXPECT_TRUE(settingsShows(subtitle)) << tab;
        // An alert would have come with the click, before the pane.
        EXPECT_FALSE(AccessibilityTree::containsPart(".*", "Could not save settings")) << tab;
    }
    ASSERT_TRUE(AccessibilityTree::press(settings, "check box", "Hide Ultra Upgrade Prompts"));
    ASSERT_TRUE(testing::accessibleTextShown("Could not save settings: defaults.ini: ", 20s));
    EXPECT_FALSE(AccessibilityTree::containsPart(".*", "defaults.ini."));
    std::vector<std::string> alerts;
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            alerts.clear();
            for (const auto& id : testing::windowsNamed("^Tavrin$"))
                if (testing::transientFor(id) == window) alerts.push_back(id);
            return !alerts.empty();
        },
        20s));
    EXPECT_LE(testing::windowGeometry(alerts.front()).width, testing::windowGeometry(window).width);
    testing::saveReviewScreenshot("settings-cannot-save");
    EXPECT_EQ(AccessibilityTree::isChecked(settings, "check box", "Hide Ultra Upgrade Prompts"), false);

    // Launch at Login, with the folder that holds the settings and autostart folders read-only
    // (no autostart folder yet), then with the autostart folder read-only. Permissions stop a
    // user; root is stopped by the folder's immutable attribute.
    const std::string denied = std::strerror(::geteuid() == 0 ? EPERM : EACCES);
    ASSERT_TRUE(AccessibilityTree::press(settings, "push button", "General"));
    ASSERT_TRUE(settingsShows("Launch at Login"));
    {
        testing::ReadOnlyFolder configHome(home_.configHome());
        ASSERT_TRUE(configHome.held());
        ASSERT_TRUE(AccessibilityTree::press(settings, "check box", "Launch at Login"));
        EXPECT_TRUE(testing::accessibleTextShown(
            "Could not save settings: org.tavrin.Tavrin.desktop: cannot create the folder autostart: " + denied, 20s));
        EXPECT_TRUE(testing::runMainLoopUntil(
            [&] { return AccessibilityTree::isChecked(settings, "check box", "Launch at Login") == false; }, 10s));
    }
    testing::ReadOnlyFolder autostart(home_.configHome() / "autostart");
    ASSERT_TRUE(autostart.held());
    ASSERT_TRUE(AccessibilityTree::press(settings, "check box", "Launch at Login"));
    EXPECT_TRUE(testing::accessibleTextShown("Could not save settings: org.tavrin.Tavrin.desktop: " + denied, 20s));
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::isChecked(settings, "check box", "Launch at Login") == false; }, 10s));
}

// Settings is one of the application's windows: Ctrl+Shift+P in it shows the profile picker,
// over the shown presentation with the keyboard on the active profile; the keyboard starts on
// the shown pane's tab; and after a switch the new Settings window is over the presentation
// again, with the keyboard.
TEST_F(SettingsEndToEndTest, ProfilePickerFromSettingsAndSettingsKeepsItsPlaceAfterASwitch) {
    launchAndShow();
    focusPresentation();
    const std::string first = openSettingsFromThePresentation();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(keyboardGoesTo(first, "^Settings$", "push button Gems")) << focusedIn("^Settings$");
    const std::string parent = testing::transientFor(first);
    EXPECT_FALSE(parent.empty()) << "Settings opened from the presentation is not over it";

    testing::runCommand({"xdotool", "windowfocus", "--sync", first});
    testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return AccessibilityTree::exists("^Switch Profile$", "Profiles"); }, 30s))
        << AccessibilityTree::dump(".*");
    const auto pickers = testing::windowsNamed("^Switch Profile$");
    ASSERT_FALSE(pickers.empty());
    EXPECT_TRUE(keyboardGoesTo(pickers.front(), "^Switch Profile$", "list item Default, active profile"))
        << focusedIn("^Switch Profile$");
    EXPECT_EQ(testing::transientFor(pickers.front()), parent);

    testing::runCommand({"xdotool", "key", "Down"});
    testing::runCommand({"xdotool", "key", "Return"});
    std::string second;
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            const auto ids = testing::windowsNamed("^Settings$");
            second = ids.empty() || ids.front() == first ? std::string() : ids.front();
            return !second.empty();
        },
        60s))
        << "Settings did not come back after the switch";
    EXPECT_TRUE(keyboardGoesTo(second, "^Settings$", "push button Gems"))
        << "the keyboard is in " << testing::focusedWindow() << ", on " << focusedIn("^Settings$");
    // Over the presentation again: its window is a new one, made as the switch showed it.
    const auto presentations = testing::windowsNamed("^Tavrin$");
    ASSERT_FALSE(presentations.empty());
    EXPECT_EQ(testing::transientFor(second), presentations.front());
}

using SettingsOverThePresentationTest = testing::RunningAppTest;

// Settings opened from the popover's footer outlives the popover, and so does what the user
// left open in it: the hot key hides the popover while Settings' New Profile sheet holds a name
// being typed, and Settings, the sheet and the name stay; the next press summons the popover.
TEST_F(SettingsOverThePresentationTest, HidingThePopoverLeavesSettingsSheetAsTheUserLeftIt) {
    launch();
    waitUntilReady();
    const std::string shown = "Popover is hidden, showing it";
    testing::runCommand({"xdotool", "key", testing::defaultHotKey});
    ASSERT_TRUE(waitForLogCount(shown, 1));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::exists("^Tavrin$", "Settings", "push button"); }, 30s))
        << AccessibilityTree::dump(".*");

    // The footer's Settings, then Profiles → New Profile, and a name typed into its field.
    ASSERT_TRUE(AccessibilityTree::press("^Tavrin$", "push button", "Settings"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Settings$").empty(); }, 30s));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::press("^Settings$", "push button", "Profiles"); }, 20s));
    ASSERT_TRUE(accessibility({"click", "^Settings$", "New Profile"}));
    std::vector<std::string> sheets;
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return !(sheets = testing::windowsNamed("^New Profile$")).empty(); }, 30s));
    const std::string name = "Travel";
    testing::runCommand({"xdotool", "windowfocus", "--sync", sheets.front()});
    testing::runCommand({"xdotool", "type", "--delay", "30", name});
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::fieldText("^New Profile$", "Profile name") == name; }, 20s))
        << "the name typed never reached the sheet: "
        << AccessibilityTree::fieldText("^New Profile$", "Profile name").value_or("no field");

    // The hot key hides the popover.
    const int hidden = logCount("Popover is not pinned, closing it");
    testing::runCommand({"xdotool", "key", testing::defaultHotKey});
    ASSERT_TRUE(waitForLogCount("Popover is not pinned, closing it", hidden + 1));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return testing::windowsNamed("^Tavrin$").empty(); }, 30s));
    EXPECT_FALSE(testing::windowsNamed("^Settings$").empty()) << "Settings went with the popover";
    EXPECT_FALSE(testing::windowsNamed("^New Profile$").empty()) << "Settings' sheet went with the popover";
    EXPECT_EQ(AccessibilityTree::fieldText("^New Profile$", "Profile name"), name)
        << "the name typed in Settings' sheet is gone";

    // The next press summons the popover, whole, with Settings and its sheet still there.
    testing::runCommand({"xdotool", "key", testing::defaultHotKey});
    ASSERT_TRUE(waitForLogCount(shown, 2));
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] {
            return !testing::windowsNamed("^Tavrin$").empty() &&
                   AccessibilityTree::exists("^Tavrin$", "Settings", "push button");
        },
        30s))
        << AccessibilityTree::dump(".*");
    EXPECT_FALSE(testing::windowsNamed("^Settings$").empty());
    EXPECT_EQ(AccessibilityTree::fieldText("^New Profile$", "Profile name"), name);
}

}  // namespace
}  // namespace tavrin

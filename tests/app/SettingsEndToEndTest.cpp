#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/EndToEndFixture.hpp"
#include "support/AccessibilityTree.hpp"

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
    if (testing::windowsNamed("^Tavrin$").empty()) activate();
    focusPresentation();
    pressSettingsShortcut();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Settings$").empty(); }, 30s));
    EXPECT_TRUE(settingsShows("Manage your saved panel configurations"));

    // Still running.
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);
}

}  // namespace
}  // namespace tavrin

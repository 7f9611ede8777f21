#include <gtest/gtest.h>

#include "app/EndToEndFixture.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::runCommand;
using testing::saveScreenshot;
using testing::windowsNamed;

TEST_F(EndToEndTest, TrayBringsUpThePageWithItsFooterShortcutsAndProfileSwitch) {
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));

    // The launch made the folders and the default profile's database.
    const auto data = home_.appData();
    for (const char* folder : {"Profiles", "SlashCommands", "Logs"}) EXPECT_TRUE(fs::is_directory(data / folder));
    EXPECT_TRUE(fs::exists(data / "db.sqlite"));

    // The menu-bar page loads at set-up, before it is first shown.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));

    // Activate on the tray item shows the presentation, which focuses the page's prompt field.
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    EXPECT_TRUE(waitForLog("Received focusPromptField notification"));
    if (!waitForLog("Prompt field focused successfully", 10s)) {
        // A page that was still loading at the first show: the next show focuses it.
        activate();
        activate();
    }
    EXPECT_TRUE(waitForLog("Prompt field focused successfully"));

    // In-app shortcuts reach their actions while the page has the focus.
    focusPresentation();
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+e"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Export Conversation$").empty(); }, 30s));
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation-export-sheet.png");
    runCommand({"xdotool", "key", "Escape"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Export Conversation$").empty(); }, 30s));
    EXPECT_FALSE(windowsNamed("^Tavrin$").empty());  // the presentation's own sheet did not hide it

    // Ctrl+Shift+P brings up the profile picker; Return switches to the other profile, which
    // rebuilds the presentation with its own page and the switch notice. (The export sheet
    // belonged to the presentation, which stays and takes the focus back; show it again should
    // the focus have gone elsewhere meanwhile.)
    if (windowsNamed("^Tavrin$").empty()) activate();
    focusPresentation();
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Switch Profile$").empty(); }, 30s));
    runCommand({"xdotool", "windowfocus", "--sync", windowsNamed("^Switch Profile$").front()});
    runCommand({"xdotool", "key", "Return"});
    EXPECT_TRUE(waitForLog("Popover rebuilt with new content view"));
    EXPECT_TRUE(waitForLog("[AppDelegate] Profile switch shown in the presentation"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    testing::runMainLoopFor(1500ms);  // let the page paint for the artifact
    EXPECT_TRUE(saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation.png"));
}

}  // namespace
}  // namespace tavrin

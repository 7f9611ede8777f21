#include <gtest/gtest.h>

#include <functional>

#include "app/EndToEndFixture.hpp"
#include "support/AccessibilityTree.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::AccessibilityTree;
using testing::runCommand;
using testing::windowsNamed;

bool shows(const std::string& window, const std::string& text, std::chrono::milliseconds timeout = 20s) {
    return testing::runMainLoopUntil([&] { return AccessibilityTree::contains(window, text); }, timeout);
}

// Runs a control through the accessibility tree until `done` (the control may not be there yet,
// or its action lost while the tree is still being read); a few attempts at most.
bool pressUntil(const std::string& window, const std::string& name, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!AccessibilityTree::press(window, "push button", name)) {
            testing::runMainLoopFor(1s);
            continue;
        }
        if (testing::runMainLoopUntil(done, 10s)) return true;
    }
    return done();
}

// The shortcut sheet of a gem, opened from its badge in the Settings window's gem list, with the
// keyboard given to it.
void openShortcutSheet(const std::string& gem) {
    std::vector<std::string> sheets;
    ASSERT_TRUE(pressUntil("Settings", "Edit shortcut of " + gem,
                           [&] { return !(sheets = windowsNamed("^" + gem + "$")).empty(); }));
    runCommand({"xdotool", "windowfocus", "--sync", sheets.front()});
}

// Presses `key` in the focused window until `window` shows `text`, a few times at most. A key
// the sheet refuses shows its notice for two seconds only, and on a busy machine one read of
// the accessibility tree can take longer than that: each look follows a press of its own, as a
// user presses again who missed the notice.
bool pressKeyUntilShown(const std::string& key, const std::string& window, const std::string& text) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        runCommand({"xdotool", "key", "--clearmodifiers", key});
        if (AccessibilityTree::contains(window, text)) return true;
    }
    return shows(window, text, 5s);
}

// The gems the page's first sync stored are listed in the Settings window; a key recorded there
// opens its gem from the page, and a key another gem holds is refused in the sheet; a row's
// pencil opens the gem's edit page.
TEST_F(EndToEndTest, AKeyRecordedInTheGemListOpensThatGemFromThePage) {
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return column("SELECT title FROM gem ORDER BY title").size() == 2; }, 60s));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    focusPresentation();

    // Ctrl+comma: the Settings window opens on its Gems tab, the list of the synced gems.
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+comma"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Settings$").empty(); }, 30s));
    ASSERT_TRUE(shows("Settings", "Code Helper"));
    ASSERT_TRUE(shows("Settings", "Writing Coach"));
    testing::runMainLoopFor(500ms);  // let it paint for the picture
    testing::saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "gems-list.png");

    // Ctrl+3 in Code Helper's sheet, then Save.
    openShortcutSheet("Code Helper");
    ASSERT_TRUE(pressKeyUntilShown("ctrl+3", "Code Helper", "Ctrl+3"));
    testing::saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "gem-shortcut-sheet.png");
    const auto keyOf = [&](const std::string& gemId) {
        return column("SELECT shortcut_key FROM gem_shortcut WHERE gem_id = '" + gemId + "'");
    };
    runCommand({"xdotool", "key", "Return"});  // Save
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return keyOf("0f1e2d3c4b5a") == std::vector<std::string>{"3"}; }, 20s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Code Helper$").empty(); }, 20s));

    // Writing Coach can't have Ctrl+3 too: the sheet says so and stays open.
    openShortcutSheet("Writing Coach");
    ASSERT_TRUE(pressKeyUntilShown("ctrl+3", "Writing Coach", "Ctrl+3 is already assigned"));
    testing::saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "gem-shortcut-taken.png");
    testing::runMainLoopFor(1s);
    EXPECT_FALSE(windowsNamed("^Writing Coach$").empty());
    EXPECT_TRUE(keyOf("a1b2c3d4e5f6").empty());
    runCommand({"xdotool", "key", "Escape"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Writing Coach$").empty(); }, 20s));

    // Ctrl+3 in the page opens Code Helper there. (The presentation may still be giving way to
    // the Settings window when the key comes: then it is brought back and the key pressed again.)
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        showPresentation();
        focusPresentation();
        runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+3"});
        opened = testing::runMainLoopUntil([&] { return server_.requestCount("/gem/0f1e2d3c4b5a") >= 1; }, 20s);
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(server_.requestCount("/gem/a1b2c3d4e5f6"), 0);

    // A row's pencil opens the gem's edit page in a window of its own.
    EXPECT_TRUE(
        pressUntil("Settings", "Edit gem on Gemini", [] { return !windowsNamed("^Edit: Code Helper$").empty(); }));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/gems/edit/0f1e2d3c4b5a") >= 1; }, 30s));
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);  // still running
}

}  // namespace
}  // namespace tavrin

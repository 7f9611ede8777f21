#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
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

// The keyboard alone goes round a surface: Tab and Shift+Tab move between the page and the
// controls around it, and Return presses what has the focus.
class KeyboardEndToEndTest : public testing::RunningAppTest {
protected:
    static constexpr const char* surface = "^Tavrin$";
    static constexpr const char* page = "filler WebKitWebView";

    void press(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) runCommand({"xdotool", "key", "--clearmodifiers", key});
    }

    // What has the keyboard in the surface, as a screen reader hears it ("push button Settings";
    // the page is its web view), or "nothing". GTK 4.8 does not always report a window that
    // took the keyboard as it opened as the active one: then the focus it holds is read.
    std::string focused() {
        auto control = AccessibilityTree::focused(surface);
        if (!control) control = AccessibilityTree::focusHeldIn(surface);
        return control ? control->first + " " + control->second : std::string("nothing");
    }
    bool focusOn(const std::function<bool(const std::string&)>& wanted) {
        return testing::runMainLoopUntil([&] { return wanted(focused()); }, 30s);
    }
    static bool aControl(const std::string& focus) { return focus != page && focus != "nothing"; }

    // Presses `key` among the surface's own controls, each press once the last has moved the
    // focus, until `target` has it; the controls passed on the way. Empty when it never does.
    std::vector<std::string> walkTo(const std::string& key, const std::string& target, int presses = 20) {
        std::vector<std::string> passed;
        for (int i = 0; i < presses; ++i) {
            const std::string before = focused();
            press(key);
            std::string now;
            // A key that came before the window had the keyboard moves nothing: press again.
            if (!testing::runMainLoopUntil([&] { return (now = focused()) != before; }, 10s)) continue;
            passed.push_back(now);
            if (now == target) return passed;
        }
        ADD_FAILURE() << key << " never reached " << target << "; the keyboard went through: " << join(passed);
        return {};
    }
    static std::string join(const std::vector<std::string>& controls) {
        std::string text;
        for (const auto& control : controls) text += (text.empty() ? "" : ", ") + control;
        return text.empty() ? std::string("nothing") : text;
    }

    // From the prompt, Tab walks the page's four controls after it and leaves the page for a
    // control around it, where Return presses it; Shift+Tab walks back into the page.
    void tabOutOfThePageAndBack() {
        press("Tab", 5);
        ASSERT_TRUE(focusOn(aControl)) << "five Tabs from the prompt left the keyboard on " << focused();
        EXPECT_FALSE(walkTo("shift+Tab", page).empty());
    }
};

TEST_F(KeyboardEndToEndTest, TabLeavesThePopoversPageForTheControlsAroundItAndShiftTabComesBack) {
    launch();
    waitUntilReady();
    const int focusedPrompts = logCount("Prompt field focused successfully");
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    ASSERT_TRUE(waitForLogCount("Prompt field focused successfully", focusedPrompts + 1));
    focusPresentation();
    tabOutOfThePageAndBack();
}

TEST_F(KeyboardEndToEndTest, TabLeavesAMainWindowsPageForTheControlsAroundItAndShiftTabComesBack) {
    launch();
    waitUntilReady();
    const int loads = server_.requestCount("/");
    launchAgain();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") > loads; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] Page finished loading"));
    // Closing the palette gives the prompt the keyboard.
    focusPresentation();
    const int opened = logCount("[CommandPalette] Loaded");
    press("ctrl+k");
    ASSERT_TRUE(waitForLogCount("[CommandPalette] Loaded", opened + 1));
    const int prompts = logCount("Prompt field focused successfully");
    press("Escape");
    ASSERT_TRUE(waitForLogCount("Prompt field focused successfully", prompts + 1));
    tabOutOfThePageAndBack();
}

// The site does not answer: Tab goes round the popover to "Try Again", and Return tries again.
TEST_F(KeyboardEndToEndTest, TabReachesTryAgainOnTheOfflinePageAndReturnPressesIt) {
    server_.stopListening();
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] Provisional navigation failed"));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::containsPart(surface, "Try Again"); }, 30s));
    focusPresentation();
    const auto passed = walkTo("Tab", "push button Try Again");
    ASSERT_FALSE(passed.empty());
    const int failures = logCount("[WebView] Provisional navigation failed");
    press("Return");
    EXPECT_TRUE(waitForLogCount("[WebView] Provisional navigation failed", failures + 1, 30s))
        << "Return on Try Again did not load the page again";
}

}  // namespace
}  // namespace tavrin

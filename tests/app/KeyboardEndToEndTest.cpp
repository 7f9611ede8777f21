#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/RunningApp.hpp"
#include "support/AccessibilityTree.hpp"
#include "support/MainLoop.hpp"
#include "support/SharedProfiles.hpp"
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
    // What the one-control fixture page asks for each time its prompt takes the keyboard.
    static constexpr const char* promptFocused = "/keyboard/prompt-focused";

    void press(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) runCommand({"xdotool", "key", "--clearmodifiers", key});
    }

    // What has the keyboard in the surface, as a screen reader hears it ("push button Settings";
    // the page is its web view), or "nothing". GTK 4.8 does not always report a window that
    // took the keyboard as it opened as the active one: then the focus it holds is read.
    std::string focused() { return focusedIn(surface); }
    static std::string focusedIn(const std::string& window) {
        auto control = AccessibilityTree::focused(window);
        if (!control) control = AccessibilityTree::focusHeldIn(window);
        return control ? control->first + " " + control->second : std::string("nothing");
    }
    bool focusOn(const std::function<bool(const std::string&)>& wanted) {
        return testing::runMainLoopUntil([&] { return wanted(focused()); }, 30s);
    }
    // A page is its web view, "Gemini conversation" to a screen reader.
    static bool isPage(const std::string& stop) {
        return stop == "filler Gemini conversation" || stop.rfind("filler Gemini page", 0) == 0;
    }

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

    // Goes once round the surface with `key`, from a page whose prompt has the keyboard: one
    // press at a time, each once the last has moved the keyboard (to another stop, or inside a
    // page to its prompt, which the fixture page reports), until it has stopped `stops` times
    // outside a page's own controls. The stops, as a screen reader hears them.
    std::vector<std::string> goRound(const std::string& key, std::size_t stops) {
        std::vector<std::string> passed;
        std::string now = focused();
        for (std::size_t presses = 0; passed.size() < stops && presses < 3 * stops + 6; ++presses) {
            const std::string before = now;
            const int prompts = server_.requestCount(promptFocused);
            press(key);
            bool moved = false, inPage = false;
            testing::runMainLoopUntil(
                [&] {
                    moved = (now = focused()) != before;
                    inPage = server_.requestCount(promptFocused) > prompts;
                    return moved || inPage;
                },
                20s);
            if (moved) {
                passed.push_back(now);
            } else if (!inPage) {
                // (or from one page straight into the next, past the control between them)
                ADD_FAILURE() << key << " moved the keyboard nowhere to be seen from " << before << " after "
                              << join(passed);
                break;
            }
        }
        return passed;
    }

    // The round `key` makes from the page at `start` of the on-screen order: the stops after it
    // (before it for Shift+Tab) in turn, ending on that page again.
    static std::vector<std::string> roundFrom(const std::vector<std::string>& order, std::size_t start, bool forward) {
        std::vector<std::string> round;
        const std::size_t count = order.size();
        for (std::size_t step = 1; step <= count; ++step) {
            round.push_back(order[(start + (forward ? step : count * count - step)) % count]);
        }
        return round;
    }

    // Starts the program and shows the popover from the tray, with the keyboard in its page's
    // prompt.
    void launchWithThePopoversPromptFocused() {
        launch();
        waitUntilReady();
        const int focusedPrompts = logCount("Prompt field focused successfully");
        activate();
        ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
        ASSERT_TRUE(waitForLogCount("Prompt field focused successfully", focusedPrompts + 1));
        focusPresentation();
        ASSERT_TRUE(focusOn(isPage)) << focused();
    }

    // Tab goes round the surface from its page through every control in the order they are on
    // screen, each once, back into the page; Shift+Tab goes the same way back. Each page is
    // one stop: its own controls are the page's to order.
    void goRoundBothWays(const std::string& picture) {
        std::vector<std::string> order;
        ASSERT_TRUE(
            testing::runMainLoopUntil([&] { return (order = AccessibilityTree::tabOrder(surface)).size() > 1; }, 30s))
            << AccessibilityTree::dump(surface);
        testing::saveReviewScreenshot(picture);
        std::vector<std::size_t> pages;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (isPage(order[i])) pages.push_back(i);
        }
        ASSERT_FALSE(pages.empty()) << "no page among " << join(order);
        ASSERT_TRUE(isPage(focused())) << "the keyboard is on " << focused();
        for (const bool forward : {true, false}) {
            const std::string key = forward ? "Tab" : "shift+Tab";
            const auto round = goRound(key, order.size());
            // The page the round started from: the one whose round it is.
            bool matches = false;
            std::vector<std::string> expected;
            for (const auto start : pages) {
                expected = roundFrom(order, start, forward);
                if ((matches = round == expected)) break;
            }
            EXPECT_TRUE(matches) << key << " went round: " << join(round)
                                 << "\nthe controls on screen, in order: " << join(order)
                                 << (pages.size() == 1 ? "\nexpected: " + join(expected) : "");
            if (!isPage(focused())) break;
        }
    }
};

// The popover: the page, then its footer from Settings to New Window. Tab from the page lands on
// Settings, Shift+Tab on New Window, and the other key from there goes back into the page.
TEST_F(KeyboardEndToEndTest, TabGoesRoundThePopoverInTheOrderOnScreenAndShiftTabTheOtherWay) {
    server_.addPageFromFile("/", std::filesystem::path("keyboard") / "prompt-only.html");
    ASSERT_NO_FATAL_FAILURE(launchWithThePopoversPromptFocused());
    goRoundBothWays("keyboard-popover-round");
}

// A main window with three panels: each panel's Close button, then its page, then the footer.
TEST_F(KeyboardEndToEndTest, TabGoesRoundAMainWindowWithThreePanelsInTheOrderOnScreenAndShiftTabTheOtherWay) {
    server_.addPageFromFile("/", std::filesystem::path("keyboard") / "prompt-only.html");
    launch();
    waitUntilReady();
    const int loads = server_.requestCount("/");
    launchAgain();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") > loads; }, 60s));
    std::vector<std::string> windows;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(windows = testing::windowsNamed(surface)).empty(); }, 30s));
    for (int panels = 2; panels <= 3; ++panels) {
        runCommand({"xdotool", "windowfocus", "--sync", windows.front()});
        press("ctrl+t");
        ASSERT_TRUE(waitForLog("Total panels: " + std::to_string(panels))) << panels;
    }
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= loads + 3; }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return logCount("[WebView] Page finished loading") >= 4; }, 60s));
    // Closing the palette gives the focused panel's prompt the keyboard.
    focusPresentation();
    const int opened = logCount("[CommandPalette] Loaded");
    press("ctrl+k");
    ASSERT_TRUE(waitForLogCount("[CommandPalette] Loaded", opened + 1));
    const int prompts = logCount("Prompt field focused successfully");
    press("Escape");
    ASSERT_TRUE(waitForLogCount("Prompt field focused successfully", prompts + 1));
    ASSERT_TRUE(focusOn(isPage)) << focused();
    goRoundBothWays("keyboard-window-round");
}

// A reload that fails while the page has the keyboard gives it to "Try Again" (the page is
// hidden behind the failure); Return there loads the page, whose prompt has the keyboard again.
TEST_F(KeyboardEndToEndTest, AFailedReloadGivesTryAgainTheKeyboardAndTheLoadedPageTakesItBack) {
    ASSERT_NO_FATAL_FAILURE(launchWithThePopoversPromptFocused());

    server_.stopListening();
    const int failures = logCount("[WebView] Provisional navigation failed");
    press("ctrl+r");
    ASSERT_TRUE(waitForLogCount("[WebView] Provisional navigation failed", failures + 1, 30s));
    EXPECT_TRUE(focusOn([](const std::string& focus) { return focus == "push button Try Again"; }))
        << "after the failed reload the keyboard is on " << focused();

    server_.listen();
    const int loaded = logCount("[WebView] Page finished loading");
    const int prompts = logCount("Prompt field focused successfully");
    press("Return");
    ASSERT_TRUE(waitForLogCount("[WebView] Page finished loading", loaded + 1, 60s)) << "Return did not try again";
    EXPECT_TRUE(waitForLogCount("Prompt field focused successfully", prompts + 1, 30s))
        << "the loaded page's prompt did not get the keyboard";
    EXPECT_TRUE(focusOn(isPage)) << "after the page came back the keyboard is on " << focused();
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

// Ctrl+Shift+P: the keyboard is on the highlighted profile, said by its name (the active one
// says so), and each arrow moves it to the profile it highlights, as a screen reader follows
// what has the keyboard. Tab or Shift+Tab then go round the picker's controls, each said by its
// name, and never rest on a pane a screen reader cannot name: the highlighted profile (the list's
// one stop) and Close, by turns either way.
TEST_F(KeyboardEndToEndTest, TabAndShiftTabGoRoundTheProfilePicker) {
    // A third profile the user made earlier, after Default and Work.
    testing::sharedProfiles().createProfile("Home", "house.fill");
    launchAndShow();
    focusPresentation();
    press("ctrl+shift+p");
    const std::string picker = "^Switch Profile$";
    std::vector<std::string> windows;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(windows = testing::windowsNamed(picker)).empty(); }, 30s));
    runCommand({"xdotool", "windowfocus", "--sync", windows.front()});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return focusedIn(picker) == "list item Default, active profile"; }, 30s))
        << focusedIn(picker) << "\n" << AccessibilityTree::dump(picker);
    for (const auto& [key, heard] : std::vector<std::pair<std::string, std::string>>{
             {"Down", "list item Work"}, {"Down", "list item Home"}, {"Up", "list item Work"}}) {
        press(key);
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return focusedIn(picker) == heard; }, 10s))
            << key << " left the keyboard on " << focusedIn(picker) << ", not " << heard;
    }

    const std::string highlighted = "list item Work";
    const std::vector<std::string> round = {"push button Close", highlighted, "push button Close", highlighted};
    for (const char* key : {"Tab", "shift+Tab"}) {
        std::vector<std::string> stops;
        for (std::size_t i = 0; i < round.size(); ++i) {
            const std::string before = focusedIn(picker);
            press(key);
            std::string now;
            if (!testing::runMainLoopUntil([&] { return (now = focusedIn(picker)) != before; }, 10s)) {
                stops.push_back("still " + now);
                break;
            }
            stops.push_back(now);
        }
        EXPECT_EQ(stops, round) << key << " went through: " << join(stops) << "\n" << AccessibilityTree::dump(picker);
    }
    // Return on Close closes the picker.
    ASSERT_EQ(focusedIn(picker), highlighted);
    press("Tab");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return focusedIn(picker) == "push button Close"; }, 10s));
    press("Return");
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return testing::windowsNamed(picker).empty(); }, 30s));
}

}  // namespace
}  // namespace tavrin

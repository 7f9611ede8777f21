#include <chrono>
#include <string>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "app/RunningApp.hpp"
#include "support/WaylandCompositor.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::runMainLoopUntil;
using testing::WaylandCompositor;

using Style = testing::PresentationStyle;
using testing::presentationStyleName;

// A footer button that opens a sheet of the presentation, and the sheet's title.
struct SheetButton {
    const char* button;
    const char* sheet;
};
const std::vector<SheetButton> sheetButtons = {
    {"Show keyboard shortcuts", "Keyboard Shortcuts"},
    {"Show slash commands", "Slash Commands"},
    {"Manage Workspaces", "Workspaces"},
    {"Export conversation", "Export Conversation"},
};

// The presentation's window is made anew at every show, its page and footer moving in. A user
// meets the same presentation at the second and third show as at the first: every footer button
// takes presses and does what it names, a sheet goes with the window it belongs to, and a quit
// question answered Cancel leaves the next summon whole.
class PresentationReuseEndToEndTest : public testing::RunningAppTest, public ::testing::WithParamInterface<Style> {
protected:
    bool floating() const { return GetParam() == Style::floatingWindow; }
    const char* pinButton(bool pinned) const {
        if (floating()) return pinned ? "Stop keeping window on top" : "Keep window on top";
        return pinned ? "Unpin from Tray" : "Pin to Tray";
    }
    const char* shownLine() const { return floating() ? "Showing floating window" : "Popover is hidden, showing it"; }

    // Whether the display shows a window of that title: the compositor's word on Wayland.
    bool onScreen(const std::string& title) const {
        if (compositor_) return compositor_->shows(title);
        return !testing::windowsNamed(xPattern(title)).empty();
    }
    // The whole title, as a pattern for X's window names.
    static std::string xPattern(const std::string& title) {
        std::string pattern = "^";
        for (char c : title) {
            if (std::string("?.*+()[]{}|^$\\").find(c) != std::string::npos) pattern += '\\';
            pattern += c;
        }
        return pattern + "$";
    }
    bool appears(const std::string& title) {
        return runMainLoopUntil([&] { return onScreen(title); }, 30s);
    }
    bool goes(const std::string& title) {
        return runMainLoopUntil([&] { return !onScreen(title); }, 30s);
    }

    void launchForStyle() {
        if (compositor_) {
            launchOnCompositor();
        } else {
            launch();
        }
        waitUntilReady();
        if (!floating()) return;
        // The user picks the floating window in Settings → Shortcuts.
        clickTrayMenuItem("Settings");
        ASSERT_TRUE(appears("Settings"));
        ASSERT_NO_FATAL_FAILURE(chooseWindowStyle("Floating Window", "Presentation rebuilt as a floating window"));
        ASSERT_TRUE(AccessibilityTree::press("^Settings$", "frame", "Settings"));
        ASSERT_TRUE(goes("Settings"));
    }

    // The `show`th summon from the tray, and the presentation on screen, whole: its page and
    // its footer.
    void summon(int show) {
        activate();
        ASSERT_TRUE(waitForLogCount(shownLine(), show)) << "show " << show;
        ASSERT_TRUE(appears("Tavrin")) << "show " << show;
        ASSERT_TRUE(runMainLoopUntil(
            [&] {
                return AccessibilityTree::exists("^Tavrin$", "Gemini page") &&
                       AccessibilityTree::exists("^Tavrin$", "Settings", "push button");
            },
            20s))
            << "show " << show << " is not whole:\n"
            << AccessibilityTree::dump("^Tavrin$");
    }
    void hide() {
        launchAgain("--toggle");
        ASSERT_TRUE(goes("Tavrin"));
    }
    ::testing::AssertionResult enabled(const std::string& button, int show) {
        std::optional<bool> state;
        runMainLoopUntil([&] { return (state = AccessibilityTree::isEnabled("^Tavrin$", button)).has_value(); }, 20s);
        if (state.value_or(false)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "\"" << button << "\" at show " << show << " is " << (state ? "disabled" : "missing");
    }
    // Presses a footer button and waits until the window of that title shows, then closes it by
    // its own frame's action, as a user's close button does.
    void pressForWindow(const std::string& button, const std::string& title, int show) {
        ASSERT_TRUE(enabled(button, show));
        ASSERT_TRUE(AccessibilityTree::click("^Tavrin$", button));
        ASSERT_TRUE(appears(title)) << "\"" << button << "\" at show " << show << " opened no " << title;
    }
    // Escape in the window of that title, as a user closes a sheet or dialog (on Wayland, the
    // close button of the title bar GTK draws there).
    void closeWindow(const std::string& title) {
        ASSERT_TRUE(appears(title));
        if (compositor_) {
            ASSERT_TRUE(runMainLoopUntil([&] { return AccessibilityTree::click(xPattern(title), "Close"); }, 20s))
                << AccessibilityTree::dump(xPattern(title));
            ASSERT_TRUE(goes(title));
            return;
        }
        const std::vector<std::string> ids = testing::windowsNamed(xPattern(title));
        ASSERT_FALSE(ids.empty());
        testing::runCommand({"xdotool", "windowfocus", "--sync", ids.front()});
        testing::runCommand({"xdotool", "key", "--clearmodifiers", "Escape"});
        ASSERT_TRUE(goes(title));
    }

    // Every button of the footer that starts one of the presentation's own commands, pressed.
    void useFooter(int show) {
        for (const auto& [button, sheet] : sheetButtons) {
            ASSERT_NO_FATAL_FAILURE(pressForWindow(button, sheet, show));
            ASSERT_NO_FATAL_FAILURE(closeWindow(sheet));
            ASSERT_TRUE(appears("Tavrin")) << "the presentation went with the " << sheet << " sheet";
        }
        ASSERT_TRUE(enabled(pinButton(false), show));
        ASSERT_TRUE(AccessibilityTree::click("^Tavrin$", pinButton(false)));
        ASSERT_TRUE(runMainLoopUntil([&] { return AccessibilityTree::exists("^Tavrin$", pinButton(true)); }, 20s));
        ASSERT_TRUE(AccessibilityTree::click("^Tavrin$", pinButton(true)));
        ASSERT_TRUE(runMainLoopUntil([&] { return AccessibilityTree::exists("^Tavrin$", pinButton(false)); }, 20s));

        // No screenshot tool answers here: the press tells so, and the presentation comes back.
        const int screenshots = logCount(", nothing to paste");
        ASSERT_TRUE(enabled("Take a screenshot", show));
        ASSERT_TRUE(AccessibilityTree::click("^Tavrin$", "Take a screenshot"));
        ASSERT_TRUE(waitForLogCount(", nothing to paste", screenshots + 1));
        ASSERT_TRUE(appears("Tavrin"));

        for (const char* button : {"Settings", "Quit (Ctrl+Q)", "New Window (Ctrl+N)"})
            EXPECT_TRUE(enabled(button, show));
    }
};

TEST_P(PresentationReuseEndToEndTest, EveryShowIsAsWholeAsTheFirst) {
    ASSERT_NO_FATAL_FAILURE(launchForStyle());
    for (int show = 1; show <= 3; ++show) {
        SCOPED_TRACE("show " + std::to_string(show));
        ASSERT_NO_FATAL_FAILURE(summon(2 * show - 1));
        ASSERT_NO_FATAL_FAILURE(useFooter(show));

        // A sheet open as the presentation hides goes with it, and the next show is without it.
        const auto& left = sheetButtons[(show - 1) % 2 == 0 ? 0 : 3];
        ASSERT_NO_FATAL_FAILURE(pressForWindow(left.button, left.sheet, show));
        ASSERT_NO_FATAL_FAILURE(hide());
        EXPECT_TRUE(goes(left.sheet)) << "the " << left.sheet << " sheet stayed without its presentation";
        ASSERT_NO_FATAL_FAILURE(summon(2 * show));
        EXPECT_FALSE(onScreen(left.sheet));

        // The quit question, from its key and its button by turns, answered Cancel.
        if (show % 2 == 1) {
            focusPresentation();
            testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+q"});
            ASSERT_TRUE(appears("Quit Tavrin?"));
        } else {
            ASSERT_NO_FATAL_FAILURE(pressForWindow("Quit (Ctrl+Q)", "Quit Tavrin?", show));
        }
        ASSERT_TRUE(AccessibilityTree::click("^Quit Tavrin\\?$", "Cancel"));
        ASSERT_TRUE(goes("Quit Tavrin?"));
        ASSERT_NO_FATAL_FAILURE(hide());
        // Nothing of the presentation is left behind, hidden or not.
        EXPECT_TRUE(runMainLoopUntil([] { return AccessibilityTree::dump("^Tavrin$").empty(); }, 20s))
            << AccessibilityTree::dump(".*");
    }

    // The footer's Settings and New Window at the last show, each opening its window.
    ASSERT_NO_FATAL_FAILURE(summon(7));
    ASSERT_NO_FATAL_FAILURE(pressForWindow("Settings", "Settings", 4));
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "frame", "Settings"));
    ASSERT_TRUE(goes("Settings"));
    ASSERT_TRUE(appears("Tavrin"));
    const int loads = server_.requestCount("/");
    ASSERT_TRUE(enabled("New Window (Ctrl+N)", 4));
    ASSERT_TRUE(AccessibilityTree::click("^Tavrin$", "New Window (Ctrl+N)"));
    EXPECT_TRUE(runMainLoopUntil([&] { return server_.requestCount("/") > loads; }, 60s));

    const std::string errors = errorOutput();
    EXPECT_EQ(errors.find("Can't set new parent"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Failed to wrap"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Styles, PresentationReuseEndToEndTest,
                         ::testing::Values(Style::popover, Style::floatingWindow), presentationStyleName);

// The same footer on a Wayland compositor, where every show is a new window too.
class PresentationReuseOnWaylandTest : public PresentationReuseEndToEndTest {};

TEST_P(PresentationReuseOnWaylandTest, EveryShowsFooterTakesPresses) {
    const WaylandCompositor& weston = startCompositor(WaylandCompositor::Kind::weston);
    if (!weston.running()) GTEST_SKIP() << weston.why();
    ASSERT_NO_FATAL_FAILURE(launchForStyle());
    for (int show = 1; show <= 3; ++show) {
        SCOPED_TRACE("show " + std::to_string(show));
        ASSERT_NO_FATAL_FAILURE(summon(show));
        ASSERT_NO_FATAL_FAILURE(useFooter(show));
        ASSERT_NO_FATAL_FAILURE(hide());
    }
}

INSTANTIATE_TEST_SUITE_P(Weston, PresentationReuseOnWaylandTest, ::testing::Values(Style::popover),
                         presentationStyleName);

}  // namespace
}  // namespace tavrin

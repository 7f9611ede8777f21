#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "app/RecordingPage.hpp"
#include "app/TavrinKeyboardFocus.hpp"
#include "support/MainLoop.hpp"
#include "support/XSession.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::recordingPage;
using testing::waitUntilItHasTheKeyboard;

// The popover's X window as the X server holds it, shown or not: a top-level window titled
// "Tavrin", or the one inside a window manager's frame.
Window popoverWindow(Display* display, Window parent, int depth = 0) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == "Tavrin") found = children[i];
            XFree(name);
        }
        if (!found && depth < 1) found = popoverWindow(display, children[i], depth + 1);
    }
    if (children) XFree(children);
    return found;
}

// How many colours the window shows in its upper left part: one for a window that draws
// nothing, many where text is drawn.
std::size_t coloursShown(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const Window id = std::strtoul(window.c_str(), nullptr, 10);
    XWindowAttributes attributes;
    std::set<unsigned long> colours;
    if (XGetWindowAttributes(display, id, &attributes) && attributes.map_state == IsViewable) {
        if (XImage* image = XGetImage(display, id, 0, 0, std::min(attributes.width, 300),
                                      std::min(attributes.height, 120), AllPlanes, ZPixmap)) {
            for (int y = 0; y < image->height; ++y) {
                for (int x = 0; x < image->width; ++x) colours.insert(XGetPixel(image, x, y));
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return colours.size();
}

// The first summon after launch, by the tray item or by the global hot key, takes keys typed
// the moment the popover is up: they land in the page's prompt, not before it.
TEST_F(EndToEndTest, KeysTypedRightAfterTheFirstSummonLandInThePrompt) {
    struct Case {
        const char* name;
        bool hotKey;
        const char* text;
    };
    for (const Case& c : {Case{"hot key", true, "hotkey"}, Case{"tray item", false, "hello"}}) {
        SCOPED_TRACE(c.name);
        server_.addPage("/", recordingPage);
        const std::size_t items = bus_.registeredItems().size();
        const int loads = server_.requestCount("/");
        const int prepared = logCount("Popover prepared for its first show");
        launch();
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return bus_.registeredItems().size() > items; }, 60s));
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") > loads; }, 60s));
        // A user summons some time after launch: the popover has been drawn off screen by then.
        ASSERT_TRUE(waitForLogCount("Popover prepared for its first show", prepared + 1));
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        XSetErrorHandler(&testing::ignoreGoneWindows);
        Window popover = 0;
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return (popover = popoverWindow(display, DefaultRootWindow(display))) != 0; }, 30s));
        if (c.hotKey) {
            testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+super+a"});
        } else {
            activate();
        }
        // The moment the popover has the keyboard, the user types.
        const bool up = waitUntilItHasTheKeyboard(display, 30s);
        if (up) testing::runCommand({"xdotool", "type", "--delay", "5", c.text});
        XCloseDisplay(display);
        ASSERT_TRUE(up) << "the popover never had the keyboard; shows logged: "
                        << logCount("Popover is hidden, showing it") << ", window " << popover;
        std::vector<std::string> shown = testing::windowsNamed("^Tavrin$");
        ASSERT_FALSE(shown.empty());
        const std::string typed = std::string("/typed/") + c.text;
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount(typed) >= 1; }, 20s))
            << "the prompt never held \"" << c.text << "\"";
        // The page is drawn; where GTK draws with cairo it does so without loading GL at all.
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return coloursShown(shown.front()) > 8; }, 10s));
        if (!g_getenv("GSK_RENDERER") && !g_getenv("GDK_DEBUG") && logCount("Renderer: cairo") > 0) {
            EXPECT_GT(logCount("GL not loaded"), 0);
        }
        EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);  // still running
        quit();
    }
}

}  // namespace
}  // namespace tavrin

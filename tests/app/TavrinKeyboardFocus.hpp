#pragma once

#include <X11/Xlib.h>
#include <unistd.h>

#include <glib.h>

#include <chrono>
#include <string>

namespace tavrin::testing {

// The program's windows come and go at each summon, and one may go while it is asked about: the
// X error that brings is no failure of the test.
inline int ignoreGoneWindows(Display*, XErrorEvent*) { return 0; }

// Whether `window` is a shown top-level window titled "Tavrin".
inline bool isShownTavrinWindow(Display* display, Window window) {
    char* name = nullptr;
    bool titled = false;
    if (XFetchName(display, window, &name) && name) {
        titled = std::string(name) == "Tavrin";
        XFree(name);
    }
    XWindowAttributes attributes;
    return titled && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Whether the X input focus is on a shown window titled "Tavrin" or inside one: GTK takes
// the focus the window manager gives its top-level window onto a small input-only child of it
// (where X delivers the keys), or leaves it on the top-level window, as the timing falls.
inline bool focusIsOnAShownTavrinWindow(Display* display) {
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    for (int depth = 0; window > PointerRoot && depth < 8; ++depth) {
        if (isShownTavrinWindow(display, window)) return true;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) return false;
        window = parent;
    }
    return false;
}

// Waits, asking the X server every half millisecond, until a window of the program titled
// "Tavrin" is on screen and has the keyboard: the moment a user sees the popover come up (no
// other window of the program is open at the first summon).
inline bool waitUntilItHasTheKeyboard(Display* display, std::chrono::milliseconds timeout) {
    const XErrorHandler former = XSetErrorHandler(&ignoreGoneWindows);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool focused = focusIsOnAShownTavrinWindow(display);
    while (!focused && std::chrono::steady_clock::now() < deadline) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        usleep(500);
        focused = focusIsOnAShownTavrinWindow(display);
    }
    XSetErrorHandler(former);
    return focused;
}

}  // namespace tavrin::testing

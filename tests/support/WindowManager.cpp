#include "support/WindowManager.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>

#include "support/MainLoop.hpp"

namespace tavrin::testing {

namespace {

// The window a window manager announced itself with on the root window (EWMH), or 0. A
// manager that has gone leaves its last announcement behind.
unsigned long supportingWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    unsigned long window = 0;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            count == 1) {
            window = *reinterpret_cast<unsigned long*>(data);
        }
        if (data) XFree(data);
    }
    XCloseDisplay(display);
    return window;
}

}  // namespace

WindowManager::WindowManager() {
    const unsigned long earlier = supportingWindow();
    GError* error = nullptr;
    process_ =
        g_subprocess_new(G_SUBPROCESS_FLAGS_STDERR_SILENCE, &error, "metacity", "--replace", "--sm-disable", nullptr);
    if (!process_) {
        g_clear_error(&error);
        return;
    }
    running_ = runMainLoopUntil(
        [earlier] {
            const unsigned long now = supportingWindow();
            return now != 0 && now != earlier;
        },
        std::chrono::seconds(20));
    // It settles (takes over the root window's events) a moment after announcing itself.
    if (running_) runMainLoopFor(std::chrono::milliseconds(300));
}

WindowManager::~WindowManager() {
    if (!process_) return;
    g_subprocess_send_signal(process_, SIGTERM);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(process_);
}

}  // namespace tavrin::testing

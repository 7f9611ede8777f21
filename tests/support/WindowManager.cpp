#include "support/WindowManager.hpp"

#include <X11/Xlib.h>

#include <csignal>

#include "support/MainLoop.hpp"

namespace tavrin::testing {

namespace {

// The window that holds the screen's window-manager selection (ICCCM "WM_S0"), or 0 when no
// manager runs. Unlike the EWMH announcement on the root window, which a manager that has gone
// leaves behind (and whose window id the next one may well get again), the selection is given
// up when its owner goes.
unsigned long selectionOwner() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const Atom selection = XInternAtom(display, "WM_S0", False);
    const unsigned long owner = XGetSelectionOwner(display, selection);
    XCloseDisplay(display);
    return owner;
}

}  // namespace

WindowManager::WindowManager() {
    const unsigned long earlier = selectionOwner();
    GError* error = nullptr;
    process_ =
        g_subprocess_new(G_SUBPROCESS_FLAGS_STDERR_SILENCE, &error, "metacity", "--replace", "--sm-disable", nullptr);
    if (!process_) {
        g_clear_error(&error);
        return;
    }
    running_ = runMainLoopUntil(
        [earlier] {
            const unsigned long now = selectionOwner();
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

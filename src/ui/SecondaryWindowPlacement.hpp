#pragma once

namespace Gtk {
class Window;
}

namespace tavrin {

// Where a secondary window (settings, keyboard shortcuts, the bookmark list) opens: over the
// window the user came from, as its transient child, so the window manager centres it there
// and keeps it above (never behind the popover). Without such a window (opened from the tray's
// menu), in the middle of the monitor under the pointer rather than at the screen's corner.
class SecondaryWindowPlacement {
public:
    // Call before presenting the window.
    static void placeOverActiveWindow(Gtk::Window& window);
    // The application's focused window other than `except`; nullptr when none has the focus.
    static Gtk::Window* activeWindow(const Gtk::Window* except);
};

}  // namespace tavrin

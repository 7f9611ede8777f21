#pragma once

namespace Gtk {
class Window;
}

namespace tavrin {

// Where a secondary window (settings, keyboard shortcuts, the bookmark list) opens: over the
// window the user came from, as its transient child, so the window manager centres it there
// and keeps it above (never behind the popover). Without such a window (opened from the tray's
// menu), in the middle of the monitor under the pointer rather than at the screen's corner.
// Windows placed here are placed by the frame a user sees: the shadow GTK draws around a
// window's own frame does not count.
class SecondaryWindowPlacement {
public:
    // Call before presenting the window.
    static void placeOverActiveWindow(Gtk::Window& window);
    // Call before presenting a window of its own (a main window, which is kept above nothing
    // and outlives the window it came from): its middle on the middle of `origin`, or without
    // one on the middle of the monitor under the pointer, inside that monitor. Once, at its
    // first show; the user may move it afterwards.
    static void centreOver(Gtk::Window& window, Gtk::Window* origin);
    // Call before presenting a small window of its own that opens near the top of where the user
    // is: centred across `origin` with its top `belowTop` pixels under the origin's top edge;
    // without one, centred across the work area of the monitor under the pointer with its middle
    // `aboveMiddle` pixels over the work area's middle. Once, at its first show.
    static void placeNearTop(Gtk::Window& window, Gtk::Window* origin, int belowTop, int aboveMiddle);
    // The application's focused window other than `except`; nullptr when none has the focus.
    static Gtk::Window* activeWindow(const Gtk::Window* except);
};

}  // namespace tavrin

#pragma once

namespace Gtk {
class Window;
}

namespace tavrin {

// Where a secondary window (settings, keyboard shortcuts, the bookmark list) opens: centred
// over the window the user came from, as its transient child, so the window manager keeps it
// above (never behind the popover). Without such a window (opened from the tray's menu), in the
// middle of the monitor under the pointer rather than at the screen's corner: of its work area,
// clear of the desktop's panels. Every window is kept inside that work area.
class SecondaryWindowPlacement {
public:
    // Call before presenting the window.
    static void placeOverActiveWindow(Gtk::Window& window);
    // Call before presenting the window: transient for `parent` and centred over it, or without
    // one in the middle of the monitor under the pointer.
    static void placeOver(Gtk::Window& window, Gtk::Window* parent);
    // Call before presenting a window of its own (a main window, which is kept above nothing
    // and outlives the window it came from): its middle on the middle of `origin`, or without
    // one on the middle of the monitor under the pointer, inside that monitor. Once, at its
    // first show; the user may move it afterwards.
    static void centreOver(Gtk::Window& window, Gtk::Window* origin);
    // Call before presenting the profile picker: across the middle of `origin` with its top
    // `belowTop` pixels under the origin's top; without one, across the monitor under the
    // pointer with its own middle `aboveMiddle` pixels above the monitor's middle.
    static void placeNearTop(Gtk::Window& window, Gtk::Window* origin, int belowTop, int aboveMiddle);
    // The application's focused window other than `except`; nullptr when none has the focus.
    static Gtk::Window* activeWindow(const Gtk::Window* except);
};

}  // namespace tavrin

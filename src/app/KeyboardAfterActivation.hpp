#pragma once

#include <functional>

namespace Gtk {
class Window;
}

namespace tavrin {

// A presentation window gives the keyboard to one of its controls only once the desktop has
// made it the active window. Screen readers announce a window as it becomes the active one; a
// control that took the keyboard first (GTK focuses one as a window shows: the one its content
// last had in the window before, or its first) leads them to take the window for one already
// active, and they say nothing of it.
class KeyboardAfterActivation {
public:
    // Keeps `window`, about to be shown, from focusing any of its controls until it is active.
    // A window that is active already keeps what it has.
    static void holdUntilActive(Gtk::Window& window);
    // Runs `give` once `window` is active (from the main loop, after the desktop was told), or
    // has the keyboard without GTK having said so: at once when it already is.
    static void whenActive(Gtk::Window& window, std::function<void()> give);
    // `window` has the keyboard (a key reached it, or the display says so) though GTK has not
    // said it is active: its controls may take the keyboard now.
    static void activeNow(Gtk::Window& window);
};

}  // namespace tavrin

#pragma once

#include <memory>

namespace Gtk {
class Window;
}

namespace tavrin {

// How a window of ours goes away: off the screen and out of GTK's list of windows at once,
// while it is still shown, and the object itself freed once the main loop turns, never inside
// one of its own handlers. GTK 4.8 answers a screen reader that asks past the shown windows
// with the last window in that list, and a window left there hidden ends the program; a window
// hidden first and destroyed later may tell readers the whole program went. So nothing that
// closes for good is hidden: it is released.
class WindowRelease {
public:
    static void release(std::unique_ptr<Gtk::Window> window);
    // For a window nobody else owns (made with new): it is deleted a turn later.
    static void release(Gtk::Window* window);
};

}  // namespace tavrin

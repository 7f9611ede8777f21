#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace Gtk {
class Window;
}

namespace tavrin {

// What GTK 4 leaves to the window manager, done through Xlib where the display is X11:
// placing a window, keeping it above others (EWMH), keeping it off the taskbar. On other
// displays each call does nothing and each query answers nothing.
class X11Window {
public:
    using Point = std::pair<int, int>;
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // The sizes of a frame's four sides.
    struct Extents {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };

    static bool isX11(Gtk::Window& window);
    // Whether the program's display is X11.
    static bool isX11Display();
    // Runs `prepare` on the window's X window before it is mapped: at once when it has one, else
    // as its next show makes it (a shown window's own making). Never makes the X window of a
    // hidden window: GTK 4.8 tells screen readers that a window made while hidden has gone, and
    // names the whole program as what went.
    static void beforeMap(Gtk::Window& window, std::function<void()> prepare);
    // Moves a mapped window's top-left corner (its frame's, under a window manager) to a
    // root-window point.
    static void moveTo(Gtk::Window& window, int x, int y);
    // The root-window point of a mapped window's top-left corner: its frame's under a window
    // manager, so that moveTo to that point leaves it where it is.
    static std::optional<Point> position(Gtk::Window& window);
    // The window manager's frame around the window (its title bar and borders): none for a
    // window that draws its own. Before the window manager has framed it, the frame it put
    // around the last window it framed, the likeliest size.
    static Extents frameExtents(Gtk::Window& window);
    // Runs `framed` once, when the window manager has framed the window and said how large its
    // frame is. Nothing when it already has (frameExtents reads that frame), when the window goes
    // first, or off X11.
    static void whenFramed(Gtk::Window& window, std::function<void()> framed);
    // Takes a realized, unmapped window out of the window manager's hands and off every
    // monitor (override-redirect), so that it can be mapped and drawn unseen; false hands it
    // back. Nothing off X11. Call it through beforeMap for a window about to show.
    static void setUnmanagedOffScreen(Gtk::Window& window, bool offScreen);
    // _NET_WM_STATE_ABOVE: asks the window manager on a mapped window, sets the hint before mapping.
    static void setKeepAbove(Gtk::Window& window, bool above);
    // _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER; call once the window is realised.
    static void setSkipTaskbar(Gtk::Window& window);
    // Whether the X input focus is on the window right now. A keyboard grab (a global hot key
    // being pressed) takes GTK's focus away without moving the input focus. Nothing off X11.
    static std::optional<bool> holdsInputFocus(Gtk::Window& window);
    // Shows, raises and focuses the window for a user's action at `userTime` (X server time,
    // such as a global hot key's press), or at the server's time now when it is not known (a
    // tray click or a toggle command that has just arrived). GTK would ask with its own last
    // input time, which is 0 until the program has seen input of its own: window managers
    // that prevent focus stealing refuse such a request, or an old one, and leave the keyboard
    // where it was. Off X11 it is a plain present().
    static void presentForUser(Gtk::Window& window, std::optional<std::uint32_t> userTime = std::nullopt);
    // The X server's time now (a round trip), to order our own changes against input events.
    static std::optional<std::uint32_t> serverTime(Gtk::Window& window);
    // The pointer's position on the default display's screen.
    static std::optional<Point> pointerPosition();
    // The geometry of the monitor holding the point (the first monitor when none does).
    static std::optional<Rect> monitorAt(int x, int y);
    // The window manager's work area of the current desktop (_NET_WORKAREA): the screen less the
    // panels and docks, across all monitors. Nothing where no window manager tells it, where what
    // the root window holds has no area for the current desktop, or off X11.
    static std::optional<Rect> workArea();
};

}  // namespace tavrin

/*
 * Makes a dock window across the top of the default screen, on a connection of its own, and reads
 * back the work area the window manager reports. The constructor sets the dock type and both strut
 * properties before it maps the window, so the window is a reserving dock from its first map. The
 * destructor destroys the window and closes the connection. workArea asks xprop for _NET_WORKAREA
 * and keeps the first four numbers.
 */
#include "support/DesktopPanel.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <regex>
#include <string>

namespace tavrin::testing {

DesktopPanel::DesktopPanel(int height) {
    display_ = XOpenDisplay(nullptr);
    // Without a display, window_ stays 0, so made() reports false and the destructor does nothing.
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    const int width = DisplayWidth(display_, screen);
    const Window window = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, width, height, 0, 0,
                                              BlackPixel(display_, screen));
    const Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display_, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dock),
                    1);
    // left, right, top, bottom, then the start and end of each along its edge.
    const long partial[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
    // With height 27 on a screen 1280 wide, the top strut is 27 pixels and spans x 0 to 1279, so
    // the work area should start at y 27.
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(partial), 12);
    // The same array serves here, but _NET_WM_STRUT takes only its first four values: left, right,
    // top and bottom.
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(partial), 4);
    XStoreName(display_, window, "Desktop Panel");
    XMapWindow(display_, window);
    // window_ is set only after the server has processed the map, so made() is true only for a
    // window that was mapped.
    XSync(display_, False);
    window_ = window;
}

DesktopPanel::~DesktopPanel() {
    if (!display_) return;
    if (window_) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

std::optional<WindowGeometry> DesktopPanel::workArea() {
    const std::string property = runCommand({"xprop", "-root", "_NET_WORKAREA"});
    // "_NET_WORKAREA(CARDINAL) = 0, 27, 1280, 997" (four values for each desktop)
    std::smatch values;
    // regex_search stops at the first match, so with several desktops only the first desktop's
    // four numbers are read; any other output, including none, gives nullopt.
    if (!std::regex_search(property, values, std::regex(R"(= (\d+), (\d+), (\d+), (\d+))"))) return std::nullopt;
    return WindowGeometry{std::stoi(values[1]), std::stoi(values[2]), std::stoi(values[3]), std::stoi(values[4])};
}

}  // namespace tavrin::testing

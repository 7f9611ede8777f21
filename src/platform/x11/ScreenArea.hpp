#pragma once

#include <optional>
#include <vector>

#include "platform/x11/X11Window.hpp"

namespace tavrin {

// Where windows go on a monitor: its part of the work area (what the desktop's panels and docks
// leave free, as the window manager tells it for the whole screen), and where a window's frame
// lies inside that part.
class ScreenArea {
public:
    using Rect = X11Window::Rect;
    using Point = X11Window::Point;

    // The work area of desktop `desktop` in a _NET_WORKAREA read whole (x, y, width and height for
    // each desktop, as another program left it): nothing where it holds no whole rectangle for that
    // desktop (a short or stale property) or one without a size.
    static std::optional<Rect> workAreaOf(const std::vector<long>& workAreas, long desktop);
    // The monitor's part of the work area; the whole monitor where no work area is known or none
    // of it lies on this monitor.
    static Rect usable(const Rect& monitor, const std::optional<Rect>& workArea);
    static Point middle(const Rect& area);
    // The top-left corner of a frame of that size wanted at (left, top), moved as little as it
    // takes to lie inside the area; at the area's top or left edge where the frame is larger.
    static Point inside(const Rect& area, int width, int height, int left, int top);
};

}  // namespace tavrin

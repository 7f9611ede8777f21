#include "platform/x11/ScreenArea.hpp"

#include <algorithm>

namespace tavrin {

ScreenArea::Rect ScreenArea::usable(const Rect& monitor, const std::optional<Rect>& workArea) {
    if (!workArea) return monitor;
    const int left = std::max(monitor.x, workArea->x);
    const int top = std::max(monitor.y, workArea->y);
    const int right = std::min(monitor.x + monitor.width, workArea->x + workArea->width);
    const int bottom = std::min(monitor.y + monitor.height, workArea->y + workArea->height);
    if (right <= left || bottom <= top) return monitor;
    return Rect{left, top, right - left, bottom - top};
}

ScreenArea::Point ScreenArea::middle(const Rect& area) { return {area.x + area.width / 2, area.y + area.height / 2}; }

ScreenArea::Point ScreenArea::inside(const Rect& area, int width, int height, int left, int top) {
    return {std::clamp(left, area.x, std::max(area.x, area.x + area.width - width)),
            std::clamp(top, area.y, std::max(area.y, area.y + area.height - height))};
}

}  // namespace tavrin

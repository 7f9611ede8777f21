/*
 * Turns the window manager's work-area numbers into places for windows on one monitor. One
 * desktop's rectangle is taken from the flat property, cut down to the monitor's part, and points
 * are then found within that part.
 */
#include "platform/x11/ScreenArea.hpp"

#include <algorithm>

namespace tavrin {

std::optional<ScreenArea::Rect> ScreenArea::workAreaOf(const std::vector<long>& workAreas, long desktop) {
    constexpr long perDesktop = 4;
    // Only whole groups of four count: 7 values hold desktop 0 alone, so desktop 1 gives nothing.
    if (desktop < 0 || desktop >= static_cast<long>(workAreas.size()) / perDesktop) return std::nullopt;
    const auto area = workAreas.begin() + desktop * perDesktop;
    const Rect rect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                    static_cast<int>(area[3])};
    if (rect.width <= 0 || rect.height <= 0) return std::nullopt;
    return rect;
}

ScreenArea::Rect ScreenArea::usable(const Rect& monitor, const std::optional<Rect>& workArea) {
    if (!workArea) return monitor;
    // In wider numbers: a work area another program set may reach past what an int holds.
    using Wide = long long;
    const Wide left = std::max<Wide>(monitor.x, workArea->x);
    const Wide top = std::max<Wide>(monitor.y, workArea->y);
    // Example: monitor 0,0 1920x1080 and work area 0,32 3840x1048 give left 0, top 32, right 1920,
    // bottom 1080, so 1920x1048 at 0,32.
    const Wide right = std::min(Wide{monitor.x} + monitor.width, Wide{workArea->x} + workArea->width);
    const Wide bottom = std::min(Wide{monitor.y} + monitor.height, Wide{workArea->y} + workArea->height);
    if (right <= left || bottom <= top) return monitor;
    return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top)};
}

ScreenArea::Point ScreenArea::middle(const Rect& area) { return {area.x + area.width / 2, area.y + area.height / 2}; }

ScreenArea::Point ScreenArea::inside(const Rect& area, int width, int height, int left, int top) {
    // The max keeps the range valid for a frame wider than the area: area x 0, width 100 and frame
    // 120 give max(0, -20) = 0, so left is 0.
    return {std::clamp(left, area.x, std::max(area.x, area.x + area.width - width)),
            std::clamp(top, area.y, std::max(area.y, area.y + area.height - height))};
}

}  // namespace tavrin

/*
 * Tests ScreenArea's placement helpers. usable cuts a monitor down to its share of a work area,
 * middle gives a rectangle's centre, inside shifts a frame's corner so the frame stays within the
 * area, and workAreaOf picks one desktop's rectangle out of a flat list. The first test chains
 * usable, middle and inside the way a caller placing a window would. The second feeds workAreaOf
 * lists of many shapes: whole, partial, empty, out of range and with sizes that aren't positive.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/x11/ScreenArea.hpp"

namespace tavrin {
namespace {

using Rect = ScreenArea::Rect;
using Point = ScreenArea::Point;

// A window centred on a monitor's usable part, or wanted somewhere and kept inside it: the
// monitor, the window manager's work area (across every monitor), the frame's size, where the
// frame's middle is wanted (none: the usable part's middle), and where its corner goes.
TEST(ScreenAreaTest, WindowsGoInsideTheMonitorsShareOfTheWorkArea) {
    // A 1280x1024 monitor at the origin. `right` is a 1920x1080 monitor beside it, starting at x
    // 1280.
    const Rect monitor{0, 0, 1280, 1024};
    const Rect right{1280, 0, 1920, 1080};
    struct Case {
        std::string what;
        Rect monitor;
        std::optional<Rect> workArea;
        int width, height;
        std::optional<Point> wanted;
        Point corner;
    } cases[] = {
        {"no work area known: the monitor's middle", monitor, std::nullopt, 600, 400, std::nullopt, {340, 312}},
        {"a work area as large as the monitor", monitor, Rect{0, 0, 1280, 1024}, 600, 400, std::nullopt, {340, 312}},
        {"a 27 px top panel: the middle of what it leaves", monitor, Rect{0, 27, 1280, 997}, 600, 400, std::nullopt,
         {340, 325}},
        {"panels at the bottom and on the left", monitor, Rect{48, 0, 1232, 984}, 600, 400, std::nullopt,
         {364, 292}},
        {"a work area across two monitors, cut to the right one", right, Rect{0, 32, 3200, 1048}, 600, 400,
         std::nullopt, {1940, 356}},
        {"a work area on another monitor only: the whole monitor", right, Rect{0, 0, 1280, 1024}, 600, 400,
         std::nullopt, {1940, 340}},
        {"wanted under the top panel: moved down below it", monitor, Rect{0, 27, 1280, 997}, 600, 400,
         Point{640, 100}, {340, 27}},
        {"wanted past the right edge: moved left", monitor, Rect{0, 27, 1280, 997}, 600, 400, Point{1200, 600},
         {680, 400}},
        {"wanted over the bottom panel: moved up above it", monitor, Rect{0, 0, 1280, 984}, 600, 400,
         Point{640, 1000}, {340, 584}},
        {"a frame taller than the work area: at its top", monitor, Rect{0, 27, 1280, 997}, 600, 1200,
         std::nullopt, {340, 27}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For the two-monitor case, the work area {0,32,3200,1048} cut to `right` gives
        // {1280,32,1920,1048}. Where the work area doesn't touch the monitor, the whole monitor is
        // used.
        const Rect area = ScreenArea::usable(c.monitor, c.workArea);
        // The wanted point, or else the area's middle. For the 27 px panel it is (640, 27 + 997/2
        // = 525), which gives the corner (340, 325).
        const Point middle = c.wanted.value_or(ScreenArea::middle(area));
        // inside keeps a corner that fits and moves one that doesn't. From wanted (1200, 600) the
        // corner (900, 400) would end at 1500, past 1280, so x becomes 680. A frame taller than
        // the area goes at the area's top.
        EXPECT_EQ(ScreenArea::inside(area, c.width, c.height, middle.first - c.width / 2, middle.second - c.height / 2),
                  c.corner);
    }
}

// The current desktop's rectangle in a _NET_WORKAREA as another program left it: none where the
// property holds no whole rectangle for that desktop, and the placement falls back to the monitor.
TEST(ScreenAreaTest, TheCurrentDesktopsWorkAreaIsReadOnlyWhereThePropertyHoldsIt) {
    // Rectangles are consecutive groups of x, y, width and height, one group per desktop, so
    // desktop 2 reads indices 8 to 11.
    const std::vector<long> oneDesktop{0, 27, 1280, 997};
    const std::vector<long> threeDesktops{0, 0, 1280, 1024, 0, 27, 1280, 997, 48, 0, 1232, 1024};
    struct Case {
        std::string what;
        std::vector<long> workAreas;
        long desktop;
        std::optional<Rect> area;
    } cases[] = {
        {"the one desktop's", oneDesktop, 0, Rect{0, 27, 1280, 997}},
        {"the second of three", threeDesktops, 1, Rect{0, 27, 1280, 997}},
        {"the last of three", threeDesktops, 2, Rect{48, 0, 1232, 1024}},
        {"one rectangle, on the third desktop", oneDesktop, 2, std::nullopt},
        {"one rectangle, on the second desktop", oneDesktop, 1, std::nullopt},
        {"two numbers, on the fourth desktop", {0, 0}, 3, std::nullopt},
        {"two numbers, on the first desktop", {0, 0}, 0, std::nullopt},
        {"a rectangle and a half, on the second desktop", {0, 0, 1280, 1024, 0, 27}, 1, std::nullopt},
        {"no property", {}, 0, std::nullopt},
        {"a desktop read as negative (0xFFFFFFFF)", threeDesktops, -1, std::nullopt},
        {"a desktop far past the end", oneDesktop, 1L << 40, std::nullopt},
        {"a rectangle without a size", {0, 0, 0, 1024}, 0, std::nullopt},
        {"a rectangle of negative height", {0, 0, 1280, -1}, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // nullopt unless all four numbers for that desktop are present, the index is neither
        // negative nor past the end, the width is not zero and the height is not negative.
        const auto area = ScreenArea::workAreaOf(c.workAreas, c.desktop);
        // Presence is compared first, so the fields below are read only when both sides hold a
        // value.
        ASSERT_EQ(area.has_value(), c.area.has_value());
        if (area) {
            EXPECT_EQ(area->x, c.area->x);
            EXPECT_EQ(area->y, c.area->y);
            EXPECT_EQ(area->width, c.area->width);
            EXPECT_EQ(area->height, c.area->height);
        }
    }
}

}  // namespace
}  // namespace tavrin

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/x11/ScreenArea.hpp"

namespace tavrin {
namespace {

using Rect = ScreenArea::Rect;
using Point = ScreenArea::Point;

// A window centred on a monitor's usable part, or wanted somewhere and kept inside it: the
// monitor, the window manager's work area (across every monitor), the frame's size, where the
// frame's middle is wanted (none: the usable part's middle), and where its corner goes.
TEST(ScreenAreaTest, WindowsGoInsideTheMonitorsShareOfTheWorkArea) {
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
        const Rect area = ScreenArea::usable(c.monitor, c.workArea);
        const Point middle = c.wanted.value_or(ScreenArea::middle(area));
        EXPECT_EQ(ScreenArea::inside(area, c.width, c.height, middle.first - c.width / 2, middle.second - c.height / 2),
                  c.corner);
    }
}

}  // namespace
}  // namespace tavrin

#include <gtest/gtest.h>

#include "windows/SidebarDrag.hpp"

namespace tavrin {
namespace {

using Outcome = SidebarDrag::Outcome;

TEST(SidebarDragTest, TheEndOfADragDecidesByDistanceOrFlickWithStrictComparisons) {
    struct Case {
        bool isOpen;
        double translation;  // points, positive to the right
        double velocity;     // points per second at release
        Outcome expected;
    };
    // The flick is the velocity carried over the spring's 0.3 s: 100 points take 333.3 pt/s.
    const Case table[] = {
        {true, -100, 0, Outcome::springBack},  // a slow short drag springs back
        {true, -128, 0, Outcome::springBack},  // exactly the threshold is not past it
        {true, -130, 0, Outcome::close},
        {true, -40, -400, Outcome::close},                // a fast flick to the left closes a short drag
        {true, -40, -1000.0 / 3.0, Outcome::springBack},  // a flick of exactly 100 points does not
        {true, 200, 2000, Outcome::springBack},           // to the right an open panel stays in place
        {false, 100, 0, Outcome::springBack},
        {false, 130, 0, Outcome::open},
        {false, 500, 0, Outcome::open},  // limited to the panel's width, still past the threshold
        {false, 20, 400, Outcome::open},
        {false, 20, -400, Outcome::springBack},
    };
    for (const auto& c : table) {
        const double offset = SidebarDrag::followOffset(c.isOpen, c.translation);
        EXPECT_EQ(SidebarDrag::decide(c.isOpen, offset, c.velocity), c.expected)
            << (c.isOpen ? "open" : "hidden") << " t=" << c.translation << " v=" << c.velocity;
    }
    EXPECT_EQ(SidebarDrag::followOffset(true, 60), 0);
    EXPECT_EQ(SidebarDrag::followOffset(true, -60), -60);
    EXPECT_EQ(SidebarDrag::followOffset(false, -60), 0);
    EXPECT_EQ(SidebarDrag::followOffset(false, 400), SidebarDrag::panelWidth);
}

TEST(SidebarDragTest, TheSpringStartsWhereThePanelIsAndComesToRestAtItsTarget) {
    EXPECT_EQ(SidebarDrag::springPosition(-320, 0, SidebarDrag::slideDamping, 0), -320);
    EXPECT_NEAR(SidebarDrag::springPosition(-320, 0, SidebarDrag::slideDamping, 1.0), 0, 0.5);
    EXPECT_FALSE(SidebarDrag::springSettled(-320, 0, SidebarDrag::slideDamping, 0.05));
    EXPECT_TRUE(SidebarDrag::springSettled(-320, 0, SidebarDrag::slideDamping, 1.0));
    // Halfway through it has covered most of the way without passing far beyond.
    const double mid = SidebarDrag::springPosition(-320, 0, SidebarDrag::slideDamping, 0.15);
    EXPECT_GT(mid, -160);
    EXPECT_LT(mid, 20);
}

}  // namespace
}  // namespace tavrin

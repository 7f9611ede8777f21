#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/EndToEndFixture.hpp"
#include "support/WaylandCompositor.hpp"

namespace tavrin::testing {

// The global hot key a new profile starts with (Control-Super-A).
inline constexpr const char* defaultHotKey = "ctrl+super+a";

// The presentation's two window styles, for tests run in each.
enum class PresentationStyle { popover, floatingWindow };
// "Popover" or "FloatingWindow", for the tests' names.
std::string presentationStyleName(const ::testing::TestParamInfo<PresentationStyle>& info);

// Whether some accessible object of a running program shows `text` in its name (read
// through the accessibility tree, as a screen reader would), within `timeout`.
bool accessibleTextShown(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Saves the screen as <build folder>/Testing/screenshots/<name>.png, for a reviewer to look at
// what a test saw, and prints the file's path beside the test's output.
void saveReviewScreenshot(const std::string& name);

// The end-to-end rig for a returning user with a second profile, where the program must live
// through the test without GTK criticals or freed widgets along the way.
class RunningAppTest : public EndToEndTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // In the open Settings: Shortcuts, then the window style named `style` ("Popover",
    // "Floating Window"), as the user picks it; waits until the program logs `rebuilt`.
    void chooseWindowStyle(const std::string& style, const std::string& rebuilt);

    // A Wayland compositor for the test, kept by the fixture until TearDown has quit the program:
    // a program whose display goes first ends with it.
    WaylandCompositor& startCompositor(WaylandCompositor::Kind kind,
                                       WaylandCompositor::Pace pace = WaylandCompositor::Pace::prompt);
    // The program on that compositor's display alone, without X.
    void launchOnCompositor();

    // A critical that the test's display brings about and no user's does (a headless weston
    // has no seat), tolerated in the program's standard error.
    std::string toleratedCritical_;
    std::unique_ptr<WaylandCompositor> compositor_;
};

}  // namespace tavrin::testing

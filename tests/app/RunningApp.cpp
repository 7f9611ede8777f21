/*
 * Shared helpers and the RunningAppTest fixture for end-to-end tests that drive the launched
 * program. Each test starts with a "Work" profile added before it runs. On tear-down, the fixture
 * checks that the program is still alive and that its standard error is free of widget-lifetime
 * errors and of CRITICAL lines, apart from one tolerated message. startCompositor must come before
 * launchOnCompositor, which reads the compositor it made.
 */
#include "RunningApp.hpp"

#include <iostream>
#include <sstream>
#include <system_error>

#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "support/AccessibilityTree.hpp"
#include "support/MainLoop.hpp"
#include "support/XSession.hpp"

namespace tavrin::testing {

using namespace std::chrono_literals;

// The screenshot goes to <artifacts>/Testing/screenshots/<name>.png. A folder that cannot be made
// is ignored here and only shows as a failed save, so the helper never fails a test.
void saveReviewScreenshot(const std::string& name) {
    const auto folder = std::filesystem::path(TAVRIN_ARTIFACTS_DIR) / "Testing" / "screenshots";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto file = folder / (name + ".png");
    if (saveScreenshot(file)) {
        std::cout << "Screenshot: " << file.string() << std::endl;
    } else {
        std::cout << "No screenshot saved at " << file.string() << std::endl;
    }
}

// Searches every window (".*") for the text as part of any entry, running the main loop until it
// appears or the timeout ends.
bool accessibleTextShown(const std::string& text, std::chrono::milliseconds timeout) {
    return runMainLoopUntil([&] { return AccessibilityTree::containsPart(".*", text); }, timeout);
}

// Gives parameterised tests readable names: popover gives "Popover", and any other style gives
// "FloatingWindow".
std::string presentationStyleName(const ::testing::TestParamInfo<PresentationStyle>& info) {
    return info.param == PresentationStyle::popover ? "Popover" : "FloatingWindow";
}

void RunningAppTest::SetUp() {
    EndToEndTest::SetUp();
    testing::sharedProfiles().createProfile("Work", "briefcase.fill");
}

void RunningAppTest::TearDown() {
    if (process_) {
        // It must have lived through the test, without freed widgets along the way.
        EXPECT_NE(g_subprocess_get_identifier(process_), nullptr) << "the program ended during the test";
        const std::string errors = errorOutput();
        EXPECT_EQ(errors.find("still has children left"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("2nd C++ wrapper"), std::string::npos) << errors;
        std::istringstream lines(errors);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("CRITICAL") == std::string::npos) continue;
            // The empty check is needed because find("") matches every line, which would tolerate
            // every critical.
            if (!toleratedCritical_.empty() && line.find(toleratedCritical_) != std::string::npos) continue;
            // Only the first offending line adds a failure, carrying the whole output, so it is
            // reported once.
            ADD_FAILURE() << errors;
            break;
        }
    }
    EndToEndTest::TearDown();
}

void RunningAppTest::chooseWindowStyle(const std::string& style, const std::string& rebuilt) {
    // Counting before the clicks means only a new rebuild passes the wait: with before = 2, the
    // wait holds until a third such log line.
    const int before = logCount(rebuilt);
    ASSERT_TRUE(runMainLoopUntil([&] { return AccessibilityTree::click("^Settings$", "Shortcuts"); }, 20s));
    ASSERT_TRUE(runMainLoopUntil([&] { return AccessibilityTree::click("^Settings$", style); }, 20s))
        << AccessibilityTree::dump("^Settings$");
    ASSERT_TRUE(waitForLogCount(rebuilt, before + 1));
}

WaylandCompositor& RunningAppTest::startCompositor(WaylandCompositor::Kind kind, WaylandCompositor::Pace pace) {
    // Replaces any earlier compositor, whose object is destroyed here.
    compositor_ = std::make_unique<WaylandCompositor>(kind, pace);
    return *compositor_;
}

void RunningAppTest::launchOnCompositor() {
    // An empty DISPLAY keeps the program on the Wayland compositor rather than an X display.
    std::map<std::string, std::string> environment = {{"GDK_BACKEND", "wayland"},
                                                      {"WAYLAND_DISPLAY", compositor_->display()},
                                                      {"XDG_RUNTIME_DIR", compositor_->runtimeFolder()},
                                                      {"DISPLAY", ""}};
    // A headless weston has no seat, and GTK 4.8 asks the missing seat for its keyboard as the
    // page takes the focus: that one critical is the test display's, not the program's (every
    // desktop has a seat).
    if (compositor_->kind() == WaylandCompositor::Kind::weston) {
        environment["G_DEBUG"] = "";
        toleratedCritical_ = "gdk_seat_get_keyboard: assertion 'GDK_IS_SEAT (seat)' failed";
    }
    launch(environment);
}

}  // namespace tavrin::testing

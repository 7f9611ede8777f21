#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "support/AccessibilityTree.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::windowsNamed;

// The lines of the program's standard error that warn or report a critical.
std::vector<std::string> warnings(const std::string& errors) {
    std::vector<std::string> found;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("WARNING") != std::string::npos || line.find("Warning") != std::string::npos ||
            line.find("CRITICAL") != std::string::npos)
            found.push_back(line);
    }
    return found;
}

// A first launch through the onboarding, then a normal launch with the presentation shown and a
// switch to a profile whose name the user typed with blanks around it: the program writes no
// warning and no critical to its standard error on the way.
TEST_F(TavrinProcessTest, LaunchesAndAProfileSwitchWarnNothing) {
    using Lines = std::vector<std::string>;
    UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Welcome to Tavrin$").empty(); }, 60s));
    // Next to the permissions step, then to the hot-key step: each press once the last one's
    // step is shown (a button takes no second press while it still holds the first, and every
    // step's controls are in the tree, shown or not).
    for (const char* step : {"Permissions", "Global Quick Access"}) {
        ASSERT_TRUE(accessibility({"click", "Welcome to Tavrin", "Next"})) << step;
        ASSERT_TRUE(waitForLog(std::string("[Onboarding] Showing the step ") + step, 30s)) << step;
    }
    // The default hot key passes the step.
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            testing::runCommand({"xdotool", "key", "ctrl+super+a"});
            return waitForLog("User tested hotkey successfully during onboarding", 5s);
        },
        60s));
    ASSERT_TRUE(accessibility({"click", "Welcome to Tavrin", "Next"}));
    ASSERT_TRUE(accessibility({"click", "Welcome to Tavrin", "Get Started"}));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Welcome to Tavrin$").empty(); }, 30s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));
    EXPECT_EQ(warnings(errorOutput()), Lines{}) << "first launch";
    quit();

    // A normal launch (its tray item is a new one); the presentation from the tray.
    const auto items = bus_.registeredItems().size();
    const int pages = server_.requestCount("/");
    const int shown = logCount("Popover is hidden, showing it");
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return bus_.registeredItems().size() > items; }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") > pages; }, 60s));
    activate();
    ASSERT_TRUE(waitForLogCount("Popover is hidden, showing it", shown + 1));

    // A profile named "  Work " in the Profiles pane's New Profile sheet, then the picker's switch.
    focusPresentation();
    testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+comma"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Settings$").empty(); }, 30s));
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "push button", "Profiles"));
    ASSERT_TRUE(accessibility({"click", "Settings", "New Profile"}));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^New Profile$").empty(); }, 30s));
    testing::runCommand({"xdotool", "windowfocus", "--sync", windowsNamed("^New Profile$").front()});
    testing::runCommand({"xdotool", "type", "--delay", "50", "  Work "});
    testing::runCommand({"xdotool", "key", "Return"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^New Profile$").empty(); }, 30s));
    showPresentation();
    switchProfileWithThePicker();
    ASSERT_TRUE(waitForLog("[AppDelegate] Profile switch shown in the presentation"));
    // Its toast names the profile as typed (it may have gone again by the time the tree is read).
    testing::runMainLoopUntil([&] { return AccessibilityTree::containsPart(".*", "Switched to   Work"); }, 10s);
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr) << "the program ended";
    EXPECT_EQ(warnings(errorOutput()), Lines{}) << "normal launch and switch";
}

}  // namespace
}  // namespace tavrin

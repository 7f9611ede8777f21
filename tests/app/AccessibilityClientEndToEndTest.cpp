#include <chrono>
#include <string>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "app/RunningApp.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::windowsNamed;

// An accessibility client that walks the program's windows by index asks with a count it read a
// moment earlier; windows show and hide in between (the popover drawn off screen at launch, every
// summon, a change of window style). The program answers and stays up, whenever it is asked.
class AccessibilityClientEndToEndTest : public testing::RunningAppTest {
protected:
    // The client's question past the windows; the program answers it and is still running
    // (one that ends while it answers leaves the question unanswered).
    ::testing::AssertionResult answeredPastTheWindows(const std::string& when) {
        if (!AccessibilityTree::askPastWindows())
            return ::testing::AssertionFailure() << "no answer " << when << "\n" << errorOutput();
        if (g_subprocess_get_identifier(process_) == nullptr)
            return ::testing::AssertionFailure() << "the program ended " << when << "\n" << errorOutput();
        return ::testing::AssertionSuccess();
    }

    // The Settings window's Shortcuts tab picks the window style.
    void chooseWindowStyle(const std::string& style, const std::string& rebuilt) {
        const int before = logCount(rebuilt);
        ASSERT_TRUE(
            testing::runMainLoopUntil([&] { return AccessibilityTree::click("^Settings$", "Shortcuts"); }, 20s));
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::click("^Settings$", style); }, 20s))
            << AccessibilityTree::dump("^Settings$");
        ASSERT_TRUE(waitForLogCount(rebuilt, before + 1));
    }
};

TEST_F(AccessibilityClientEndToEndTest, AClientAskingPastTheWindowsIsAnsweredAtEveryTurn) {
    launch();
    waitUntilReady();
    // Settled in the tray, the popover drawn off screen once and hidden.
    ASSERT_TRUE(waitForLog("Popover prepared for its first show"));
    ASSERT_TRUE(answeredPastTheWindows("at launch"));

    // A summon and a hide.
    activate();
    ASSERT_TRUE(testing::runMainLoopUntil([] { return !windowsNamed("^Tavrin$").empty(); }, 30s));
    ASSERT_TRUE(answeredPastTheWindows("with the popover shown"));
    activate();
    ASSERT_TRUE(testing::runMainLoopUntil([] { return windowsNamed("^Tavrin$").empty(); }, 30s))
        << diagnosticLog(home_.appData() / "Logs");
    ASSERT_TRUE(answeredPastTheWindows("after a summon and hide"));

    // The window style to a floating window and back, from Settings, asked after each change
    // and after Settings closed.
    clickTrayMenuItem("Settings");
    ASSERT_TRUE(testing::runMainLoopUntil([] { return !windowsNamed("^Settings$").empty(); }, 30s));
    chooseWindowStyle("Floating Window", "Presentation rebuilt as a floating window");
    ASSERT_TRUE(answeredPastTheWindows("after the switch to a floating window"));
    chooseWindowStyle("Popover", "Presentation rebuilt as a tray popover");
    ASSERT_TRUE(answeredPastTheWindows("after the switch back to the popover"));
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "frame", "Settings"));
    ASSERT_TRUE(testing::runMainLoopUntil([] { return windowsNamed("^Settings$").empty(); }, 30s));
    ASSERT_TRUE(answeredPastTheWindows("with every window hidden after a style switch"));

    // The tray shows the new popover, and it hides again.
    activate();
    ASSERT_TRUE(testing::runMainLoopUntil([] { return !windowsNamed("^Tavrin$").empty(); }, 30s));
    EXPECT_EQ(logCount("called but popover or button is nil"), 0);
    activate();
    ASSERT_TRUE(testing::runMainLoopUntil([] { return windowsNamed("^Tavrin$").empty(); }, 30s));
    ASSERT_TRUE(answeredPastTheWindows("after the new popover's summon and hide"));
}

}  // namespace
}  // namespace tavrin

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "app/LibraryByHand.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;

class NoticesEndToEndTest : public LibraryEndToEndTest {
protected:
    void SetUp() override {
        LibraryEndToEndTest::SetUp();
        serveConversations({"Sourdough starter"});
    }
};

// "Bookmark removed" offers nothing to press: the user pointing at it has read it, and it goes
// at once instead of covering the page for the rest of its time. The program logs why a notice
// went, and one that went as its time ran out does not count.
TEST_F(NoticesEndToEndTest, ANoticeWithNothingToPressGoesWhenPointedAt) {
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    bookmarkFromHistory("Sourdough starter", 1);

    // The notice is shown for three seconds: on a machine slow enough to let it go before the
    // pointer gets there, the bookmark is put back and taken away again.
    const std::string pointedAtLine = "[Toast] A notice went: pointed at";
    bool pointedAt = false;
    bool wentWhenPointedAt = false;
    for (int round = 0; round < 3 && !wentWhenPointedAt; ++round) {
        if (round > 0) {
            ASSERT_NO_FATAL_FAILURE(toggleBookmark(1));
        }
        testing::runCommand({"xdotool", "mousemove", "0", "0"});
        ASSERT_NO_FATAL_FAILURE(toggleBookmark(0));
        std::optional<std::pair<int, int>> at;
        const auto shown = [&] {
            return (at = AccessibilityTree::centerOf(presentation, "Bookmark removed")).has_value();
        };
        if (!testing::runMainLoopUntil(shown, 10s)) continue;
        const auto windows = testing::windowsNamed("^Tavrin$");
        ASSERT_FALSE(windows.empty());
        const int wentBefore = logCount(pointedAtLine);
        testing::runCommand({"xdotool", "mousemove", "--window", windows.front(), std::to_string(at->first),
                             std::to_string(at->second)});
        pointedAt = true;
        ASSERT_TRUE(hides("Bookmark removed")) << "the notice stayed under the pointer";
        wentWhenPointedAt = waitForLogCount(pointedAtLine, wentBefore + 1, 20s);
    }
    ASSERT_TRUE(pointedAt) << "the notice never stayed long enough to be pointed at";
    EXPECT_TRUE(wentWhenPointedAt) << "the notice under the pointer went only as its time ran out";
}

}  // namespace
}  // namespace tavrin

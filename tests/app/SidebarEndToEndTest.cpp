#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/LibraryByHand.hpp"
#include "core/AppConstants.hpp"
#include "support/AccessibilityTree.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::AccessibilityTree;

// A returning user who files two conversations of the page's history, bookmarked with Ctrl+D
// from the sidebar's History, one moved into a new folder.
class SidebarEndToEndTest : public LibraryEndToEndTest {
protected:
    void SetUp() override {
        LibraryEndToEndTest::SetUp();
        serveConversations({"Sourdough starter"});
    }

    // Right-clicks the folder's header for its menu.
    void openFolderMenu(const std::string& header) {
        const auto windows = testing::windowsNamed("^Tavrin$");
        ASSERT_FALSE(windows.empty());
        std::optional<std::pair<int, int>> at;
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return (at = AccessibilityTree::centerOf(presentation, header)).has_value(); }, 20s));
        testing::runCommand({"xdotool", "mousemove", "--window", windows.front(), std::to_string(at->first),
                             std::to_string(at->second), "click", "3"});
    }
};

TEST_F(SidebarEndToEndTest, BookmarksFiledFromTheSidebarAreSearchedOpenedRecolouredAndUnfiled) {
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    // The page's first sync stores its two gems.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return column("SELECT title FROM gem").size() == 2; }, 60s));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));

    // Ctrl+B slides the sidebar in over the page; its History lists the page's conversations.
    bookmarkFromHistory("Sourdough starter", 1);
    bookmarkFromHistory("Trip to Lisbon", 2);
    EXPECT_EQ(bookmarks(), (std::vector<std::string>{"Sourdough starter:", "Trip to Lisbon:"}));

    // A new folder, and a bookmark moved into it.
    openSidebar();
    newFolder("Travel");
    EXPECT_TRUE(shows("Travel 0"));
    moveToFolder("Trip to Lisbon", "Travel");
    EXPECT_EQ(bookmarks(), (std::vector<std::string>{"Sourdough starter:", "Trip to Lisbon:Travel"}));
    EXPECT_TRUE(shows("Travel 1"));

    // The gem search lists the synced gems that match; the bookmark search narrows the folders.
    ASSERT_TRUE(AccessibilityTree::press(presentation, "push button", "Search Gems"));
    ASSERT_TRUE(accessibility({"fill", presentation, "Search gems...", "code"}));
    EXPECT_TRUE(shows("Code Helper"));
    EXPECT_TRUE(hides("Writing Coach"));
    ASSERT_TRUE(AccessibilityTree::press(presentation, "push button", "Search Bookmarks"));
    ASSERT_TRUE(accessibility({"fill", presentation, "Search bookmarks...", "sourdough"}));
    EXPECT_TRUE(hides("Travel 1"));
    EXPECT_TRUE(shows("Move Sourdough starter to Folder..."));
    ASSERT_TRUE(accessibility({"fill", presentation, "Search bookmarks...", "lisbon"}));
    EXPECT_TRUE(shows("Travel 1"));
    EXPECT_TRUE(hides("Move Sourdough starter to Folder..."));
    testing::runMainLoopFor(500ms);  // let it paint for the picture
    testing::saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "sidebar-open.png");

    // The folder's menu recolours it and deletes it after the question; its bookmark stays, unfiled.
    openFolderMenu("Travel");
    // The open menu is read in words, as everything around it is.
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::exists(presentation, "Delete Folder", "push button"); }, 20s));
    std::optional<std::vector<std::string>> problems;
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return (problems = AccessibilityTree::nameProblems(presentation)).has_value(); }, 20s));
    EXPECT_EQ(*problems, std::vector<std::string>{}) << AccessibilityTree::dump(presentation);
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return AccessibilityTree::press(presentation, "radio button", "Blue"); }, 20s));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return column("SELECT color FROM bookmark_folder") == std::vector<std::string>{"blue"}; }, 20s));
    openFolderMenu("Travel");
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::press(presentation, "push button", "Delete Folder"); }, 20s));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::containsPart("Delete Folder", "will become unfiled"); }, 20s));
    ASSERT_TRUE(AccessibilityTree::press("Delete Folder", "push button", "Delete Folder"));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return column("SELECT COUNT(*) FROM bookmark_folder") == std::vector<std::string>{"0"}; }, 20s));
    EXPECT_EQ(bookmarks(), (std::vector<std::string>{"Sourdough starter:", "Trip to Lisbon:"}));

    // A bookmark opens in the page and the sidebar closes.
    const int loads = server_.requestCount("/app/0123456789abcdef");
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::press(presentation, "push button", "Trip to Lisbon"); }, 20s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/app/0123456789abcdef") > loads; }, 30s));
    EXPECT_TRUE(hides("Close Sidebar"));

    // Opened again, it keeps its search; a click on the dimmed page closes it.
    focusPresentation();
    toggleSidebar();
    ASSERT_TRUE(shows("Close Sidebar"));
    EXPECT_TRUE(hides("Move Sourdough starter to Folder..."));
    const auto windows = testing::windowsNamed("^Tavrin$");
    ASSERT_FALSE(windows.empty());
    testing::runCommand({"xdotool", "mousemove", "--window", windows.front(), std::to_string(popoverWidth - 30),
                         std::to_string(popoverHeight / 2), "click", "1"});
    EXPECT_TRUE(hides("Close Sidebar"));
}

}  // namespace
}  // namespace tavrin

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "core/AppConstants.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "support/AccessibilityTree.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::AccessibilityTree;

const std::string presentation = "Tavrin";

// A returning user whose library holds bookmarks in two folders and one outside any folder.
class SidebarEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        auto database = DatabaseManager::forProfile(ProfileManager::shared().defaultProfile().id);
        const auto folder = [&](const std::string& name) {
            BookmarkFolder record;
            record.name = name;
            record.dateCreated = DatabaseDate::now();
            return database->bookmarkFolderRepository().create(record);
        };
        const auto travel = folder("Travel");
        const auto work = folder("Work");
        const auto bookmark = [&](const std::string& id, const std::string& title, std::optional<std::int64_t> in) {
            BookmarkedChat chat;
            chat.conversationId = id;
            chat.title = title;
            chat.url = "/app/" + id;
            chat.dateBookmarked = DatabaseDate::now();
            chat.folderId = in;
            database->bookmarkedChatRepository().insert(chat);
        };
        bookmark("0123456789abcdef", "Trip to Lisbon", travel);
        bookmark("1111111111111111", "Quarterly plan", work);
        bookmark("2222222222222222", "Weekly review", work);
        DatabaseManager::removeAllCachedForTesting();
    }

    bool shows(const std::string& name, std::chrono::milliseconds timeout = 20s) {
        return testing::runMainLoopUntil([&] { return AccessibilityTree::contains(presentation, name); }, timeout);
    }
    bool hides(const std::string& name, std::chrono::milliseconds timeout = 20s) {
        return testing::runMainLoopUntil([&] { return !AccessibilityTree::contains(presentation, name); }, timeout);
    }
    void toggleSidebar() { testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+b"}); }
};

TEST_F(SidebarEndToEndTest, TheSidebarListsGemsAndFoldersSearchesOpensABookmarkAndClosesOnTheDimming) {
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    // The page's first sync stores its two gems.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return column("SELECT title FROM gem").size() == 2; }, 60s));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    focusPresentation();

    // Ctrl+B slides the sidebar in over the page: the folders with their counts, the bookmarks.
    toggleSidebar();
    ASSERT_TRUE(shows("Close Sidebar"));
    EXPECT_TRUE(shows("Travel 1"));
    EXPECT_TRUE(shows("Work 2"));
    EXPECT_TRUE(shows("Quarterly plan"));
    EXPECT_TRUE(shows("Trip to Lisbon"));

    // The gem search lists the synced gems that match; the bookmark search narrows the folders.
    ASSERT_TRUE(AccessibilityTree::press(presentation, "push button", "Search Gems"));
    ASSERT_TRUE(accessibility({"fill", presentation, "Search gems...", "code"}));
    EXPECT_TRUE(shows("Code Helper"));
    EXPECT_TRUE(hides("Writing Coach"));
    ASSERT_TRUE(AccessibilityTree::press(presentation, "push button", "Search Bookmarks"));
    ASSERT_TRUE(accessibility({"fill", presentation, "Search bookmarks...", "lisbon"}));
    EXPECT_TRUE(hides("Work 2"));
    EXPECT_TRUE(hides("Quarterly plan"));
    EXPECT_TRUE(shows("Trip to Lisbon"));
    testing::runMainLoopFor(500ms);  // let it paint for the picture
    testing::saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "sidebar-open.png");

    // A bookmark opens in the page and the sidebar closes.
    ASSERT_TRUE(AccessibilityTree::press(presentation, "push button", "Trip to Lisbon"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/app/0123456789abcdef") >= 1; }, 30s));
    EXPECT_TRUE(hides("Close Sidebar"));

    // Opened again, it keeps its search; a click on the dimmed page closes it.
    focusPresentation();
    toggleSidebar();
    ASSERT_TRUE(shows("Close Sidebar"));
    EXPECT_TRUE(hides("Quarterly plan"));
    const auto windows = testing::windowsNamed("^Tavrin$");
    ASSERT_FALSE(windows.empty());
    testing::runCommand({"xdotool", "mousemove", "--window", windows.front(), std::to_string(popoverWidth - 30),
                         std::to_string(popoverHeight / 2), "click", "1"});
    EXPECT_TRUE(hides("Close Sidebar"));
}

}  // namespace
}  // namespace tavrin

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "core/AppConstants.hpp"
#include "support/AccessibilityTree.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::AccessibilityTree;

const std::string presentation = "Tavrin";

// A returning user who files two conversations of the page's history: bookmarked with Ctrl+D
// from the sidebar's History, one moved into a new folder.
class SidebarEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        // The site's second conversation, whose history links back to the first.
        server_.addPage("/app/fedcba9876543210", R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Sourdough starter - Gemini</title></head>
<body>
<nav class="side-nav"><div class="conversations-container">
  <div class="conversation-items-container">
    <a data-test-id="conversation" href="/app/fedcba9876543210" class="selected" aria-current="page">
      <div class="conversation-title">Sourdough starter</div></a>
  </div>
  <div class="conversation-items-container">
    <a data-test-id="conversation" href="/app/0123456789abcdef"><div class="conversation-title">Trip to Lisbon</div></a>
  </div>
</div></nav>
<main>
  <div data-test-id="conversation-title">Sourdough starter</div>
  <div class="ql-editor" contenteditable="true" role="textbox"><p><br></p></div>
</main></body></html>)");
    }

    bool shows(const std::string& name, std::chrono::milliseconds timeout = 20s) {
        return testing::runMainLoopUntil([&] { return AccessibilityTree::contains(presentation, name); }, timeout);
    }
    bool hides(const std::string& name, std::chrono::milliseconds timeout = 20s) {
        return testing::runMainLoopUntil([&] { return !AccessibilityTree::contains(presentation, name); }, timeout);
    }
    void toggleSidebar() { testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+b"}); }
    std::vector<std::string> bookmarks() {
        return column(
            "SELECT bookmarked_chat.title || ':' || IFNULL(bookmark_folder.name, '') FROM bookmarked_chat "
            "LEFT JOIN bookmark_folder ON bookmark_folder.id = bookmarked_chat.folder_id "
            "ORDER BY bookmarked_chat.title");
    }

    // Opens the conversation from the sidebar's History and bookmarks it with Ctrl+D.
    void bookmarkFromHistory(const std::string& title, const std::string& path, std::size_t count) {
        focusPresentation();
        toggleSidebar();
        ASSERT_TRUE(shows("Close Sidebar"));
        const int loads = server_.requestCount(path);
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return AccessibilityTree::press(presentation, "push button", title); }, 20s));
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount(path) > loads; }, 30s));
        ASSERT_TRUE(hides("Close Sidebar"));
        testing::runMainLoopFor(1500ms);  // let the conversation finish loading
        focusPresentation();
        testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return bookmarks().size() == count; }, 30s));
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
    bookmarkFromHistory("Sourdough starter", "/app/fedcba9876543210", 1);
    bookmarkFromHistory("Trip to Lisbon", "/app/0123456789abcdef", 2);
    EXPECT_EQ(bookmarks(), (std::vector<std::string>{"Sourdough starter:", "Trip to Lisbon:"}));

    // A new folder, and a bookmark moved into it.
    focusPresentation();
    toggleSidebar();
    ASSERT_TRUE(shows("Close Sidebar"));
    ASSERT_TRUE(AccessibilityTree::press(presentation, "push button", "New Folder"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::type("New Folder", "Travel"); }, 20s));
    ASSERT_TRUE(AccessibilityTree::press("New Folder", "push button", "Create"));
    EXPECT_TRUE(shows("Travel 0"));
    ASSERT_TRUE(AccessibilityTree::press(presentation, "push button", "Move Trip to Lisbon to Folder..."));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::press("Move to Folder\\.\\.\\.", "push button", "Travel"); }, 20s));

    const std::vector<std::string> filed = {"Sourdough starter:", "Trip to Lisbon:Travel"};
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return bookmarks() == filed; }, 20s));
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
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return AccessibilityTree::press(presentation, "push button", "Blue"); }, 20s));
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

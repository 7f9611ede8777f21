#include <gtest/gtest.h>

#include <sstream>

#include "app/LibraryByHand.hpp"
#include "support/AccessibilityTree.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::AccessibilityTree;
using testing::runCommand;
using testing::windowsNamed;

// The bookmark list lives in the Settings window, on its Bookmarks tab.
const std::string list = "Settings";

// Presses the control whose accessible name starts with `control` in the row of `title`.
bool pressInRow(const std::string& title, const std::string& control) {
    return testing::runMainLoopUntil([&] { return AccessibilityTree::pressInRow(list, title, control); }, 20s);
}

struct Point {
    int x = -1, y = -1;
};

// The middle of the shown text `name` on the screen.
Point centerOf(const std::string& name) {
    std::optional<std::pair<int, int>> inWindow;
    testing::runMainLoopUntil([&] { return (inWindow = AccessibilityTree::centerOf(list, name)).has_value(); }, 20s);
    const auto windows = windowsNamed("^" + list + "$");
    if (!inWindow || windows.empty()) return {};
    const auto origin = testing::windowGeometry(windows.front());
    return {origin.x + inWindow->first, origin.y + inWindow->second};
}

// Drags with the mouse from one point to another in small steps, as a hand does.
void drag(Point from, Point to) {
    const auto move = [](int x, int y) {
        runCommand({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
    };
    move(from.x, from.y);
    runCommand({"xdotool", "mousedown", "1"});
    constexpr int steps = 12;
    for (int step = 1; step <= steps; ++step) {
        move(from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps);
        testing::runMainLoopFor(30ms);
    }
    testing::runMainLoopFor(200ms);
    runCommand({"xdotool", "mouseup", "1"});
}

class BookmarkListEndToEndTest : public LibraryEndToEndTest {
protected:
    void SetUp() override {
        LibraryEndToEndTest::SetUp();
        serveConversations({"Sourdough starter", "Roadmap", "Loose ends"});
    }

    // Bookmarks the user filed into a folder from the sidebar, and two left unfiled.
    void fileBookmarks() {
        std::size_t count = 0;
        for (const char* title : {"Sourdough starter", "Roadmap", "Loose ends"}) bookmarkFromHistory(title, ++count);
        openSidebar();
        newFolder("Work");
        moveToFolder("Roadmap", "Work");
        closeSidebar();
    }

    // One column of the bookmark of "Loose ends" as the app left it.
    std::vector<std::string> stored(const std::string& column) {
        return this->column("SELECT " + column + " FROM bookmarked_chat WHERE conversation_id = '" +
                            idOf("Loose ends") + "'");
    }
    // Looks every 200 ms, as a person would, not in a tight loop over the app's file.
    bool storedBecomes(const std::string& column, const std::string& value) {
        for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;) {
            if (stored(column) == std::vector<std::string>{value}) return true;
            testing::runMainLoopFor(200ms);
        }
        return false;
    }
    bool listShows(const std::string& text) {
        return testing::runMainLoopUntil([&] { return AccessibilityTree::contains(list, text); }, 20s);
    }
};

TEST_F(BookmarkListEndToEndTest, ABookmarkIsRenamedDraggedIntoAFolderGivenAKeyPinnedAndDeleted) {
    launchAndShow();
    fileBookmarks();
    const std::string work = column("SELECT id FROM bookmark_folder WHERE name = 'Work'").at(0);

    // Ctrl+K, "Manage Bookmarks", Return: the list, by folder, with the unfiled ones last.
    runFromPalette("Manage Bookmarks");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Settings$").empty(); }, 30s));
    for (const char* text : {"Work (1)", "Unfiled (2)", "Roadmap", "Sourdough starter", "Loose ends"}) {
        EXPECT_TRUE(listShows(text)) << text;
    }
    testing::saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "bookmark-list-sections.png");

    // Rename: the row's pencil, a new title, Save.
    ASSERT_TRUE(pressInRow("Loose ends", "Rename bookmark"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Rename Bookmark$").empty(); }, 20s));
    ASSERT_TRUE(accessibility({"type", "Rename Bookmark", "Tidy desk"}));
    ASSERT_TRUE(accessibility({"click", "Rename Bookmark", "Save"}));
    EXPECT_TRUE(storedBecomes("title", "Tidy desk"));
    ASSERT_TRUE(listShows("Tidy desk"));

    // Drag the row onto the "Work" folder's header: it moves into the folder.
    const Point row = centerOf("Tidy desk");
    const Point header = centerOf("Work (1)");
    ASSERT_GE(row.x, 0);
    ASSERT_GE(header.x, 0);
    drag(row, header);
    EXPECT_TRUE(storedBecomes("folder_id", work));
    EXPECT_TRUE(listShows("Work (2)"));
    EXPECT_TRUE(listShows("Unfiled (1)"));
    testing::saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "bookmark-list-dropped.png");

    // A key: the badge opens the sheet named after the bookmark; Ctrl+5 and Save.
    ASSERT_TRUE(pressInRow("Tidy desk", "Edit shortcut"));
    std::vector<std::string> sheet;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(sheet = windowsNamed("^Tidy desk$")).empty(); }, 20s));
    runCommand({"xdotool", "windowfocus", "--sync", sheet.front()});
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+5"});
    ASSERT_TRUE(accessibility({"click", "Tidy desk", "Save"}));
    EXPECT_TRUE(storedBecomes("shortcut_key", "5"));

    // Pin it to the tray.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Tidy desk$").empty(); }, 20s));
    ASSERT_TRUE(pressInRow("Tidy desk", "Pin to Tray (0/5 pinned)"));
    EXPECT_TRUE(storedBecomes("is_pinned", "1"));

    // Delete it, after the question.
    ASSERT_TRUE(pressInRow("Tidy desk", "Delete bookmark"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Delete Bookmark$").empty(); }, 20s));
    EXPECT_EQ(stored("title"), std::vector<std::string>{"Tidy desk"});
    ASSERT_TRUE(accessibility({"click", "Delete Bookmark", "Delete"}));
    EXPECT_TRUE(storedBecomes("COUNT(*)", "0"));
    EXPECT_TRUE(listShows("Work (1)"));
    EXPECT_EQ(column("SELECT COUNT(*) FROM bookmarked_chat"), std::vector<std::string>{"2"});
    testing::saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "bookmark-list-after-delete.png");
}

}  // namespace
}  // namespace tavrin

/*
 * Checks how bookmark groups are flattened into list rows (folder headers, bookmarks, a
 * placeholder under each collapsed folder, an Unfiled header) and the drop target each row
 * carries. It also checks how BookmarkListLayout splits those rows into blocks of one kind, and
 * the texts of the delete dialogs and the pin control. shown turns each row into a short string,
 * so a whole list compares as one vector.
 */
#include <gtest/gtest.h>

#include "library/BookmarkListLayout.hpp"
#include "library/BookmarkListRows.hpp"

namespace tavrin {
namespace {

BookmarkFolder folder(std::int64_t id, const std::string& name) {
    BookmarkFolder folder;
    folder.id = id;
    folder.name = name;
    return folder;
}

// The title doubles as the conversation id, so each test item is distinct by its title alone.
BookmarkedChatWithShortcut item(const std::string& title) {
    BookmarkedChatWithShortcut entry;
    entry.chat.conversationId = title;
    entry.chat.title = title;
    return entry;
}

// Each row as text: "F Work 2 >1", "B a >1", "P >2", "U 0 >-1" (">" the drop target).
std::vector<std::string> shown(const std::vector<BookmarkListRow>& rows) {
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        switch (row.kind) {
            case BookmarkListRow::Kind::folderHeader:
                // A header shows its bookmark count even when collapsed, which is when the count
                // is most useful.
                line = "F " + row.folder->name + " " + std::to_string(row.count) + (row.collapsed ? " collapsed" : "");
                break;
            case BookmarkListRow::Kind::bookmark: line = "B " + row.bookmark->chat.title; break;
            case BookmarkListRow::Kind::collapsedPlaceholder: line = "P"; break;
            case BookmarkListRow::Kind::unfiledHeader: line = "U " + std::to_string(row.count); break;
        }
        // The Unfiled header takes drops as -1, while bookmarks under it have no drop target and
        // print "-".
        line += row.dropTarget ? " >" + std::to_string(*row.dropTarget) : " -";
        lines.push_back(line);
    }
    return lines;
}

TEST(BookmarkListRowsTest, SectionsFlattenWithCollapsedPlaceholdersAndDropTargets) {
    const auto work = folder(1, "Work");
    const auto home = folder(2, "Home");
    const auto empty = folder(3, "Empty");
    const auto a = item("a");
    const auto b = item("b");
    const auto c = item("c");
    const auto d = item("d");
    std::vector<BookmarksViewModel::GroupView> groups = {
        {&work, {&a, &b}},
        {&home, {&c}},
        {&empty, {}},
        {nullptr, {&d}},
    };
    // The second argument holds the collapsed folder ids. Home and Empty show a header and a P
    // placeholder instead of their bookmarks, and an empty folder gets a placeholder too.
    // Bookmarks in a folder take drops for that folder's id.
    EXPECT_EQ(shown(BookmarkListRow::build(groups, {2, 3})),
              (std::vector<std::string>{"F Work 2 >1", "B a >1", "B b >1", "F Home 1 collapsed >2", "P >2",
                                        "F Empty 0 collapsed >3", "P >3", "U 1 >-1", "B d -"}));
    // Every bookmark filed: the Unfiled header stays, with 0, to take drops.
    groups.back().items.clear();
    EXPECT_EQ(shown(BookmarkListRow::build(groups, {})).back(), "U 0 >-1");
}

// A list measures the rows block by block: every block holds rows of one sort, and the blocks
// cover the rows once, whichever row of a block is asked about.
TEST(BookmarkListRowsTest, LayoutBlocksHoldOneSortOfRowAndCoverTheList) {
    const auto work = folder(1, "Work");
    const auto home = folder(2, "Home");
    const auto a = item("a");
    const auto b = item("b");
    const auto c = item("c");
    const auto d = item("d");
    const std::vector<BookmarksViewModel::GroupView> groups = {
        {&work, {&a, &b, &c}},
        {&home, {&d}},
        {nullptr, {&a, &b}},
    };
    // Home (id 2) is collapsed, so its bookmark d appears only as a placeholder.
    const BookmarkListLayout layout(groups, {2});
    ASSERT_EQ(layout.size(), 9u);  // F a b c | F P | U a b
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    // Stepping by blockEnd makes each iteration start a new block, and the inner loop checks that
    // every row inside reports the same end and the same kind.
    for (std::size_t row = 0; row < layout.size(); row = layout.blockEnd(row)) {
        blocks.emplace_back(row, layout.blockEnd(row));
        for (auto inside = row; inside < blocks.back().second; ++inside) {
            EXPECT_EQ(layout.blockEnd(inside), blocks.back().second) << "row " << inside;
            EXPECT_EQ(layout.at(inside).kind, layout.at(row).kind) << "row " << inside;
        }
    }
    // Headers are blocks of one even when next to each other. The result is: Work [0,1), a b c
    // [1,4), Home [4,5), its placeholder [5,6), Unfiled [6,7), and a b [7,9).
    EXPECT_EQ(blocks, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {1, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 9}}));
    // Rows point at the caller's items, so the Unfiled copy of b is the same object as b.
    EXPECT_EQ(layout.at(8).bookmark, &b);
}

TEST(BookmarkListRowsTest, DialogAndPinTexts) {
    const auto work = folder(1, "Work");
    std::vector<BookmarksViewModel::Group> groups = {{work, {item("a"), item("b"), item("c")}},
                                                     {folder(2, "Empty"), {}}};
    // The unfiled note appears only when the folder holds bookmarks, with the count taken from its
    // group.
    EXPECT_EQ(BookmarkListTexts::deleteFolderMessage(groups, work),
              "Are you sure you want to delete 'Work'?\n\n3 bookmark(s) in this folder will become unfiled.");
    EXPECT_EQ(BookmarkListTexts::deleteFolderMessage(groups, folder(2, "Empty")),
              "Are you sure you want to delete 'Empty'?");
    EXPECT_EQ(BookmarkListTexts::deleteBookmarkMessage("Plan"),
              "Are you sure you want to delete 'Plan'?\n\nThis action cannot be undone.");

    struct Case {
        bool pinned;
        int count;
        std::string help;
        bool enabled;
    };
    // The pin limit is 5. The control is disabled only for an unpinned chat at the limit, and
    // unpinning is always allowed.
    for (const auto& c : std::vector<Case>{{false, 0, "Pin to Tray (0/5 pinned)", true},
                                           {true, 3, "Unpin from Tray (3/5 pinned)", true},
                                           {false, 3, "Pin to Tray (3/5 pinned)", true},
                                           {false, 5, "Maximum of 5 pins reached", false},
                                           {true, 5, "Unpin from Tray (5/5 pinned)", true}}) {
        EXPECT_EQ(BookmarkListTexts::pinHelpText(c.pinned, c.count), c.help);
        EXPECT_EQ(BookmarkListTexts::pinEnabled(c.pinned, c.count), c.enabled) << c.help;
    }
}

}  // namespace
}  // namespace tavrin

/*
 * Tests for BookmarksListContent, its sheets, the standalone BookmarkSheets and ShortcutBadge, run
 * against a real profile database inside a temporary XDG home. The fixture seeds two folders and
 * four bookmarks (Beta holds key "3" and Delta is unfiled), shows the list in a window and waits
 * for it to report "list" before a test acts. Tests call list methods to open sheets, drive the
 * sheet widgets directly, and spin the main loop until the database or the list's rows show the
 * write. Some tests damage the database file through a raw SQLite connection to force write
 * failures. Tests that need GTK skip when no display exists.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <cstdio>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include "storage/database/DatabaseDate.hpp"
#include "library/views/BookmarkSheets.hpp"
#include "library/views/BookmarksListContent.hpp"
#include "library/views/ConfirmSheet.hpp"
#include "library/views/EditShortcutView.hpp"
#include "library/views/FolderPickerView.hpp"
#include "library/views/NewFolderView.hpp"
#include "library/views/RenameBookmarkView.hpp"
#include "library/views/ShortcutBadge.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/ToastManager.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/AccessibleState.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"
#include "support/RenderedWindow.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// The bookmark list and its sheets on screen, over a real profile database.
class BookmarksListContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // When this skips, TearDown still runs, but window and database are null, so it only
        // clears the caches.
        if (!Gdk::Display::get_default()) GTEST_SKIP() << "needs a display";
        testing::resetSharedProfiles();
        // Dropping cached managers makes activeProfileDatabase open the fresh temporary profile
        // rather than reuse one from an earlier test.
        DatabaseManager::removeAllCachedForTesting();
        database = testing::activeProfileDatabase();
        // Folders are created first because the bookmarks below need their ids.
        work = folder("Work");
        home = folder("Home");
        // Placements the tests depend on: Alpha and Beta in Work, Beta holding key "3", Gamma in
        // Home, Delta unfiled.
        bookmark("000000000000000a", "Alpha", work);
        bookmark("000000000000000b", "Beta", work, "3");
        bookmark("000000000000000c", "Gamma", home);
        bookmark("000000000000000d", "Delta");
    }
    void TearDown() override {
        // The window owns the managed list, so destroying it first tears the list and its view
        // model down while the fixture still holds the database.
        if (window) window->destroy();
        window.reset();
        database.reset();
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    // Returns the id the repository assigns, which tests compare against a bookmark's folderId.
    std::int64_t folder(const std::string& name) {
        BookmarkFolder folder;
        folder.name = name;
        folder.dateCreated = DatabaseDate::now();
        return database->bookmarkFolderRepository().create(folder);
    }
    // The url is derived from the id, so "000000000000000a" gets "/app/000000000000000a"; an empty
    // folderId leaves it unfiled and an empty key gives no shortcut.
    void bookmark(const std::string& id, const std::string& title, std::optional<std::int64_t> folderId = {},
                  std::optional<std::string> key = {}) {
        BookmarkedChat chat;
        chat.conversationId = id;
        chat.title = title;
        chat.url = "/app/" + id;
        chat.dateBookmarked = DatabaseDate::now();
        chat.folderId = folderId;
        chat.shortcutKey = key;
        database->bookmarkedChatRepository().insert(chat);
    }
    // Reads the repository afresh on each call, so it reflects asynchronous writes; nullopt means
    // the bookmark is gone, which tests poll for after a delete.
    std::optional<BookmarkedChatWithShortcut> stored(const std::string& id) {
        for (auto& entry : database->bookmarkedChatRepository().fetchAllWithShortcuts()) {
            if (entry.chat.conversationId == id) return entry;
        }
        return std::nullopt;
    }
    BookmarksListContent& show() {
        // Each call replaces the window, and the list gets a new view model and empty Actions.
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(600, 500);
        list = Gtk::make_managed<BookmarksListContent>(std::make_shared<BookmarksViewModel>(database),
                                                       BookmarksListContent::Actions{});
        window->set_child(*list);
        window->present();
        // EXPECT rather than ASSERT, because an ASSERT failure could not return the reference; a
        // load timeout is reported and the test continues.
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return list->shownContent() == "list"; }));
        return *list;
    }
    // The names of the row widgets the list has on screen.
    std::vector<std::string> drawnRows() const {
        std::vector<std::string> names;
        // Depth-first in child order, so names come out in screen order; a hidden widget is pruned
        // together with its subtree.
        std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
            if (!widget.get_visible()) return;  // a recycled row waiting for its next bookmark
            const std::string name = widget.get_name();
            // rfind with position 0 is a prefix test.
            if (name.rfind("bookmark-row:", 0) == 0 || name.rfind("folder-header:", 0) == 0) names.push_back(name);
            for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
        };
        walk(list->rowsView());
        return names;
    }
    // Reads the list's row model, not widgets: bookmarks become their title indented by two
    // spaces, headers go through headerTitle with their count (Work with two bookmarks gives "Work
    // (2)"), and collapsed placeholders are dropped.
    std::vector<std::string> headers() const {
        std::vector<std::string> lines;
        for (const auto& row : list->rows()) {
            if (row.kind == BookmarkListRow::Kind::bookmark) {
                lines.push_back("  " + row.bookmark->chat.title);
            } else if (row.kind != BookmarkListRow::Kind::collapsedPlaceholder) {
                // A header row without a folder is the Unfiled section.
                lines.push_back(BookmarkListTexts::headerTitle(row.folder ? row.folder->name : "Unfiled", row.count));
            }
        }
        return lines;
    }
    // Dereferences without a check, so it is only called for ids known to be stored.
    BookmarkedChatWithShortcut entry(const std::string& id) { return *stored(id); }
    // The swatch of that colour ("green") in the Work folder's header on screen, or null.
    Gtk::Widget* workSwatch(const std::string& raw) const {
        auto found = testing::widgetsUnder(list->rowsView(), [&](Gtk::Widget& widget) {
            // Only mapped swatches count, so a header widget that is built but not on screen is
            // never matched.
            if (widget.get_name().raw() != "swatch-" + raw || !widget.get_mapped()) return false;
            // Climbs the ancestors so a swatch of the same colour in Home's header is rejected.
            for (auto* header = widget.get_parent(); header; header = header->get_parent()) {
                if (header->get_name().raw() == "folder-header:" + std::to_string(work)) return true;
            }
            return false;
        });
        return found.empty() ? nullptr : found.front();
    }
    template <typename Sheet>
    Sheet* sheet(const std::string& name) {
        EXPECT_EQ(list->presentedSheetName(), name);
        return dynamic_cast<Sheet*>(list->presentedSheet());
    }
    bool sheetCloses() {
        return testing::runMainLoopUntil([&] { return list->presentedSheet() == nullptr; }, 3s);
    }

    // Declared first, so it is constructed before the database is opened and destroyed after
    // everything else.
    testing::TempXdg home_;
    testing::LogCapture logs;
    std::shared_ptr<DatabaseManager> database;
    std::int64_t work = 0;
    std::int64_t home = 0;
    std::unique_ptr<Gtk::Window> window;
    // Not owned; the window holds it through make_managed.
    BookmarksListContent* list = nullptr;
};

TEST_F(BookmarksListContentTest, SectionsByFolderThenRenameMoveKeyAndDelete) {
    show();
    // Seven is three section headers plus four bookmarks.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return drawnRows().size() == 7; })) << drawnRows().size();
    // Sections come Home, Work, then Unfiled, each header followed by its bookmarks.
    EXPECT_EQ(headers(), (std::vector<std::string>{"Home (1)", "  Gamma", "Work (2)", "  Alpha", "  Beta",
                                                   "Unfiled (1)", "  Delta"}));

    list->startRenamingBookmark(entry("000000000000000a"));
    auto* rename = sheet<RenameBookmarkView>("rename");
    ASSERT_TRUE(rename);
    EXPECT_EQ(std::string(rename->field().get_text()), "Alpha");
    // A name that is only whitespace disables saving.
    rename->field().set_text("   ");
    EXPECT_FALSE(rename->saveButton().get_sensitive());
    // The saved title is trimmed, so "  Alpha plans \n" is stored as "Alpha plans".
    rename->field().set_text("  Alpha plans \n");
    rename->save();
    EXPECT_TRUE(sheetCloses());
    EXPECT_EQ(stored("000000000000000a")->chat.title, "Alpha plans");

    // A drop on the Unfiled header or a folder's row files the dropped conversation there.
    list->handleDrop("000000000000000a", home);
    // The move is written asynchronously, so the test polls the database.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return stored("000000000000000a")->chat.folderId == home; }));
    // Home now holds Gamma and Alpha, so its count becomes 2.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return headers().front() == "Home (2)"; })) << headers().front();

    // The key the bookmark gets; a key a gem took after the sheet opened is refused in the sheet.
    list->editShortcut(entry("000000000000000d"));
    auto* shortcut = sheet<EditShortcutView>("shortcut");
    ASSERT_TRUE(shortcut);
    // Save stays disabled until a key is chosen.
    EXPECT_FALSE(shortcut->saveButton().get_sensitive());
    shortcut->capture("3");  // Beta's
    EXPECT_EQ(std::string(shortcut->noticeLabel().get_text()), "Ctrl+3 is already assigned");
    // A refused key is not selected.
    EXPECT_EQ(shortcut->selectedKey(), std::nullopt);
    shortcut->capture("6");
    // A gem claims "6" after it was captured, so the check made at save time refuses it.
    database->gemShortcutRepository().setShortcut("a1b2c3d4e5f6", "6");
    shortcut->save();
    EXPECT_EQ(std::string(shortcut->statusLabel().get_text()), "Shortcut Ctrl+6 is already assigned to a gem.");
    // Waiting 700ms shows that the refused save leaves the same sheet presented.
    testing::runMainLoopFor(700ms);
    EXPECT_EQ(list->presentedSheet(), shortcut);
    shortcut->capture("4");
    shortcut->save();
    // A successful save shows this status, then the sheet closes.
    EXPECT_EQ(std::string(shortcut->statusLabel().get_text()), "\u2713 Shortcut saved!");
    EXPECT_TRUE(sheetCloses());
    EXPECT_EQ(stored("000000000000000d")->shortcutKey, std::optional<std::string>("4"));

    list->confirmDeleteBookmark(entry("000000000000000d"));
    auto* question = sheet<ConfirmSheet>("deleteBookmark");
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message(), "Are you sure you want to delete 'Delta'?\n\nThis action cannot be undone.");
    question->confirm();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !stored("000000000000000d"); }));
    // The Unfiled header stays, with a count of 0, after its only bookmark is deleted.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return headers().back() == "Unfiled (0)"; })) << headers().back();

    // Deleting a folder unfiles its bookmarks.
    for (const auto& folder : database->bookmarkFolderRepository().fetchAll()) {
        if (folder.id == work) list->confirmDeleteFolder(folder);
    }
    question = sheet<ConfirmSheet>("deleteFolder");
    ASSERT_TRUE(question);
    // Alpha moved to Home earlier, so Beta is the only bookmark left in Work.
    EXPECT_EQ(question->message(),
              "Are you sure you want to delete 'Work'?\n\n1 bookmark(s) in this folder will become unfiled.");
    question->confirm();
    // With Work gone, Beta becomes the last row, under Unfiled.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return headers().back() == "  Beta"; })) << headers().back();
    EXPECT_EQ(stored("000000000000000b")->chat.folderId, std::nullopt);
}

// Whether the window is among GTK's windows, the list a screen reader's question is answered
// from (a hidden one there ends the program when a reader asks past the shown ones).
bool amongWindows(Gtk::Window* window) {
    // Compares the pointer against a snapshot of GTK's toplevels, without dereferencing it.
    const auto windows = Gtk::Window::list_toplevels();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// A sheet that closes, or that the next sheet replaces, leaves GTK's windows at once, in the
// list's own sheets and in those of the surface.
TEST_F(BookmarksListContentTest, AClosedOrReplacedSheetLeavesGtksWindowsAtOnce) {
    show();
    list->startRenamingBookmark(entry("000000000000000a"));
    auto* rename = sheet<RenameBookmarkView>("rename");
    ASSERT_TRUE(rename);
    // The rename sheet is replaced here; its pointer is afterwards only compared, never used.
    list->editShortcut(entry("000000000000000d"));
    EXPECT_FALSE(amongWindows(rename));
    auto* shortcut = sheet<EditShortcutView>("shortcut");
    ASSERT_TRUE(shortcut);
    shortcut->dismiss();
    EXPECT_FALSE(amongWindows(shortcut));
    EXPECT_TRUE(sheetCloses());

    // BookmarkSheets works on the fixture's window and database without going through the list.
    BookmarkSheets sheets(*window, database, std::make_shared<ToastManager>());
    // The folder picker opens asynchronously, hence the wait.
    sheets.organizeAction()("000000000000000b");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return sheets.sheet() != nullptr; }));
    auto* picker = sheets.sheet();
    // Opening rename replaces the picker.
    sheets.renameAction()("000000000000000b", "Beta");
    EXPECT_FALSE(amongWindows(picker));
    auto* renameInSurface = dynamic_cast<RenameBookmarkView*>(sheets.sheet());
    ASSERT_TRUE(renameInSurface);
    renameInSurface->field().set_text("Beta notes");
    renameInSurface->save();
    // The saved sheet leaves the toplevels at once, before sheets.sheet() becomes null.
    EXPECT_FALSE(amongWindows(renameInSurface));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return sheets.sheet() == nullptr; }));
}

// A long list has widgets only for the rows in view; scrolling and searching show the right
// bookmarks in them.
TEST_F(BookmarksListContentTest, ALongListShowsTheRowsInViewWhereverItScrollsOrSearches) {
    for (int i = 0; i < 300; ++i) {
        char id[17];
        // Ids are 16 hex digits from 0x100 + i, so i = 0 gives "0000000000000100" and none collide
        // with the fixture's ids.
        std::snprintf(id, sizeof id, "%016x", 0x100 + i);
        char title[32];
        std::snprintf(title, sizeof title, "Note %03d", i);
        // Odd i go into Work and even i stay unfiled, so the last unfiled title is "Note 298".
        bookmark(id, title, i % 2 ? std::optional<std::int64_t>(work) : std::nullopt);
    }
    show();
    // Maps each shown bookmark-row widget back to its title through the row model, in widget
    // order, and skips headers.
    const auto shownTitles = [&] {
        std::vector<std::string> titles;
        for (auto* widget : list->rowsView().shownWidgets()) {
            const std::string name = widget->get_name();
            if (name.rfind("bookmark-row:", 0) != 0) continue;
            for (const auto& row : list->rows()) {
                if (row.bookmark && "bookmark-row:" + row.bookmark->chat.conversationId == name) {
                    titles.push_back(row.bookmark->chat.title);
                }
            }
        }
        return titles;
    };
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !shownTitles().empty(); }));
    // Gamma is Home's only bookmark.
    EXPECT_EQ(shownTitles().front(), "Gamma");  // the first section, Home
    const auto atTop = list->rowsView().shownWidgets().size();
    // There are 307 rows (3 headers and 304 bookmarks), but only a screenful should have widgets.
    EXPECT_LT(atTop, 30u) << "a screenful, not all " << list->rows().size() << " rows";

    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(list->rowsView().get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    ASSERT_TRUE(scroller);
    auto scroll = scroller->get_vadjustment();
    // upper minus page_size is the largest value the adjustment accepts, which is the bottom of
    // the list.
    scroll->set_value(scroll->get_upper() - scroll->get_page_size());
    EXPECT_TRUE(testing::runMainLoopUntil([&] {
        const auto titles = shownTitles();
        return !titles.empty() && titles.back() == "Note 298";  // the last unfiled bookmark
    })) << (shownTitles().empty() ? "none" : shownTitles().back());
    // Scrolling reuses widgets, so their count stays within two of the count at the top.
    EXPECT_LE(list->rowsView().shownWidgets().size(), atTop + 2);

    // A search narrows the rows; the widgets in view show the bookmarks that match.
    list->searchField().set_text("note 15");
    EXPECT_TRUE(testing::runMainLoopUntil([&] {
        return shownTitles() == std::vector<std::string>{"Note 151", "Note 153", "Note 155", "Note 157", "Note 159",
                                                         "Note 150", "Note 152", "Note 154", "Note 156", "Note 158"};
    }));
}

TEST_F(BookmarksListContentTest, FailedWritesSayWhyAndKeepTheSheetOrShowTheAlert) {
    show();
    list->startMovingBookmark(entry("000000000000000c"));
    auto* picker = sheet<FolderPickerView>("move");
    ASSERT_TRUE(picker);
    // The check mark marks Gamma's current folder; No Folder comes first.
    EXPECT_EQ(picker->rowTitles(), (std::vector<std::string>{"No Folder", "Home \u2713", "Work"}));
    picker->openNewFolderField();
    picker->newFolderField().set_text("   ");
    EXPECT_FALSE(picker->addButton().get_sensitive());
    // The surrounding spaces are trimmed, and Archive sorts ahead of Home and Work, after No
    // Folder.
    picker->newFolderField().set_text(" Archive ");
    picker->createFolder();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return picker->rowTitles().size() == 4; }));
    EXPECT_EQ(picker->rowTitles()[1], "Archive");  // by name
    EXPECT_FALSE(picker->isCreatingFolder());
    // Creating a folder from the picker does not move the bookmark into it.
    EXPECT_EQ(stored("000000000000000c")->chat.folderId, home);  // not moved into the new folder

    // Read before the table is dropped, since entry() queries the database.
    auto gamma = entry("000000000000000c");
    {
        // A second connection to the same file; the scope closes it before the sheet tries to
        // write.
        SQLite::Database raw(database->dbQueue()->path().string(), SQLite::OPEN_READWRITE);
        raw.exec("DROP TABLE bookmarked_chat");
    }
    list->startRenamingBookmark(gamma);
    auto* rename = sheet<RenameBookmarkView>("rename");
    ASSERT_TRUE(rename);
    rename->field().set_text("Other");
    rename->save();
    // After the failure the sheet stays open, and its visible error label starts with the failure
    // prefix.
    testing::runMainLoopFor(50ms);
    EXPECT_EQ(list->presentedSheet(), rename);
    EXPECT_EQ(std::string(rename->errorLabel().get_text()).rfind("Failed to rename bookmark: ", 0), 0u);
    EXPECT_TRUE(rename->errorLabel().get_visible());
}

// The folder a bookmark is in and a folder's colour are choices a screen reader reads as chosen,
// by a state it says: no mark in a name, no checked state on a push button it never says.
TEST_F(BookmarksListContentTest, TheCurrentFolderAndColourAreReadAsTheChosenChoices) {
    show();
    list->startMovingBookmark(entry("000000000000000c"));  // in Home
    auto* picker = sheet<FolderPickerView>("move");
    ASSERT_TRUE(picker);
    // Three choices in row order: No Folder, Home, Work.
    auto rows = testing::choicesUnder(*picker);
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"No Folder", "not chosen"}, {"Home", "chosen"}, {"Work", "not chosen"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each choice is read by its bare name, with no check mark, and its chosen state is
        // checked separately.
        EXPECT_TRUE(testing::readsAs(*rows[i], expected[i].first)) << i;
        EXPECT_EQ(testing::choiceOf(*rows[i]), expected[i].second) << expected[i].first;
    }
    picker->choose(std::nullopt);

    // Work's nine colours: none chosen while none is stored (the folder is drawn blue all the same,
    // no swatch ringed), then the one picked.
    const auto swatch = [&](const std::string& raw) { return workSwatch(raw); };
    // Lists the chosen colours; a missing swatch gives a single "no swatch" entry naming the
    // colour so the comparison fails, and a swatch reporting "no choice" adds "not a choice".
    const auto chosenColours = [&] {
        std::vector<std::string> chosen;
        for (auto color : allFolderColors) {
            auto* widget = swatch(std::string(rawValue(color)));
            if (!widget) return std::vector<std::string>{"no swatch " + std::string(rawValue(color))};
            if (testing::choiceOf(*widget) == "chosen") chosen.push_back(std::string(rawValue(color)));
            if (testing::choiceOf(*widget) == "no choice") chosen.push_back("not a choice");
        }
        return chosen;
    };
    // The header's swatches may appear after the picker closes, so the test waits.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return swatch("green") != nullptr; }));
    EXPECT_TRUE(testing::readsAs(*swatch("green"), "Green"));
    EXPECT_EQ(chosenColours(), std::vector<std::string>{});
    // Emits the button's clicked signal directly, as a pointer click would.
    g_signal_emit_by_name(swatch("green")->gobj(), "clicked");
    // Polls because storing the colour updates the header asynchronously.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return chosenColours() == std::vector<std::string>{"green"}; }))
        << testing::choiceOf(*swatch("green"));
}

// A colour chosen from the keyboard keeps the keyboard on its swatch, which shows a focus ring.
TEST_F(BookmarksListContentTest, ASwatchChosenWithTheKeyboardKeepsTheFocusAndShowsItsRing) {
    show();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return workSwatch("purple") != nullptr; }));
    workSwatch("purple")->grab_focus();
    window->set_focus_visible(true);
    // Focus is made visible first so that activation comes from a focused swatch, as with the
    // keyboard.
    gtk_widget_activate(workSwatch("purple")->gobj());  // what Space and Return do
    // Waits until the repository stores purple for Work.
    ASSERT_TRUE(testing::runMainLoopUntil([&] {
        const auto stored = database->bookmarkFolderRepository().fetchAll();
        return std::any_of(stored.begin(), stored.end(), [&](const BookmarkFolder& folder) {
            return folder.id == work && folder.color == std::optional<std::string>("purple");
        });
    }));
    // After the write, the swatch must be chosen and still hold the focus.
    EXPECT_TRUE(testing::runMainLoopUntil([&] {
        return workSwatch("purple") && testing::choiceOf(*workSwatch("purple")) == "chosen" &&
               window->get_focus() == workSwatch("purple");
    })) << (window->get_focus() ? window->get_focus()->get_name().raw() : "nothing")
        << " has the keyboard";

    // The ring: pixels just outside the swatch change as it shows the keyboard is there. The
    // header may be built again meanwhile (the list reads the library again when the write is
    // announced to every list), so the swatch is found afresh for each picture.
    const auto ringArea = [&](const testing::RenderedWindow& rendered) {
        // Collects the pixels in a three-pixel band around the swatch, excluding its inside; a
        // 20x20 swatch gives 26 × 26 − 400 = 276 pixels.
        std::vector<std::uint32_t> around;
        auto* purple = workSwatch("purple");
        EXPECT_NE(purple, nullptr);
        if (!purple) return around;
        double x = 0, y = 0;
        // The rendered image is indexed in window coordinates, so the swatch's origin is
        // translated into them.
        EXPECT_TRUE(purple->translate_coordinates(*window, 0, 0, x, y));
        for (int row = int(y) - 3; row < int(y) + purple->get_height() + 3; ++row) {
            for (int col = int(x) - 3; col < int(x) + purple->get_width() + 3; ++col) {
                const bool inside = row >= int(y) && row < int(y) + purple->get_height() && col >= int(x) &&
                                    col < int(x) + purple->get_width();
                if (!inside) around.push_back(rendered.at(col, row));
            }
        }
        return around;
    };
    testing::runMainLoopFor(100ms);
    // Focus is confirmed again after settling, since a rebuilt header has a new swatch widget.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return window->get_focus() == workSwatch("purple"); }));
    const auto focused = ringArea(testing::RenderedWindow(*window));
    // Only the focus ring should disappear; the focus stays on the swatch.
    window->set_focus_visible(false);
    testing::runMainLoopFor(100ms);
    const auto unfocused = ringArea(testing::RenderedWindow(*window));
    ASSERT_EQ(focused.size(), unfocused.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < focused.size(); ++i) changed += focused[i] != unfocused[i];
    // At least a third of the band must differ between the two pictures.
    EXPECT_GE(changed, focused.size() / 3) << changed << " of " << focused.size() << " pixels around it";
}

TEST_F(BookmarksListContentTest, AFailedDeletionShowsCannotDeleteBookmark) {
    show();
    auto delta = entry("000000000000000d");
    {
        SQLite::Database raw(database->dbQueue()->path().string(), SQLite::OPEN_READWRITE);
        raw.exec(
            "CREATE TRIGGER keep BEFORE DELETE ON bookmarked_chat BEGIN SELECT RAISE(ABORT, 'locked by test'); END");
    }
    list->confirmDeleteBookmark(delta);
    // Dereferenced without a check; a different sheet here would crash the test rather than fail
    // it.
    sheet<ConfirmSheet>("deleteBookmark")->confirm();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return list->presentedSheetName() == "deleteError"; }));
    auto* alert = dynamic_cast<ConfirmSheet*>(list->presentedSheet());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->get_title(), "Cannot Delete Bookmark");
    EXPECT_NE(alert->message().find("locked by test"), std::string::npos) << alert->message();
    alert->confirm();
    EXPECT_TRUE(sheetCloses());
    // The bookmark is still stored after the refused delete.
    EXPECT_TRUE(stored("000000000000000d"));
}

TEST_F(BookmarksListContentTest, TheSurfaceSheetsRenameAndFileThroughTheirActions) {
    // No list is shown; the sheets run on their own over a plain window.
    window = std::make_unique<Gtk::Window>();
    window->present();
    auto toasts = std::make_shared<ToastManager>();
    BookmarkSheets sheets(*window, database, toasts);
    sheets.organizeAction()("000000000000000b");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return dynamic_cast<FolderPickerView*>(sheets.sheet()) != nullptr; }));
    auto* picker = dynamic_cast<FolderPickerView*>(sheets.sheet());
    // Three rows: No Folder, Home and Work, with Work ticked as Beta's folder.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return picker->rowTitles().size() == 3; }));
    EXPECT_EQ(picker->rowTitles()[2], "Work \u2713");
    picker->choose(home);
    // Checked without waiting, so this surface's move has been stored by the time choose returns.
    EXPECT_EQ(stored("000000000000000b")->chat.folderId, home);
    ASSERT_FALSE(toasts->toasts().empty());
    EXPECT_EQ(toasts->toasts().back().title, "Bookmark organized");

    sheets.renameAction()("000000000000000b", "Beta");
    auto* rename = dynamic_cast<RenameBookmarkView*>(sheets.sheet());
    ASSERT_TRUE(rename);
    rename->field().set_text("Beta notes");
    rename->save();
    // The rename is likewise stored before save returns, with a toast naming the new title.
    EXPECT_EQ(stored("000000000000000b")->chat.title, "Beta notes");
    EXPECT_EQ(toasts->toasts().back().title, "Bookmark renamed to 'Beta notes'");
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return sheets.sheet() == nullptr; }));
}

TEST(ShortcutBadgeTest, ShowsTheKeyOrADashAndTapsOnlyWithAnAction) {
    // Both texts are static, so they are checked before the display test.
    EXPECT_EQ(ShortcutBadge::text(std::string("0")), "Ctrl+0");
    EXPECT_EQ(ShortcutBadge::text(std::nullopt), "\u2014");
    if (!Gdk::Display::get_default()) GTEST_SKIP() << "needs a display";
    int taps = 0;
    Gtk::Window window;
    // A badge with no key but an action; it carries the "empty" class.
    auto* active = Gtk::make_managed<ShortcutBadge>(std::nullopt, [&] { ++taps; });
    window.set_child(*active);
    window.present();
    testing::runMainLoopFor(50ms);
    // The action runs through the main loop, so the tap count is polled.
    active->activate();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return taps == 1; }, 2s));
    EXPECT_TRUE(active->has_css_class("empty"));
    // The window is destroyed here, while the badge is still in scope.
    window.destroy();
    ShortcutBadge passive(std::string("4"));
    // A badge built without an action cannot be targeted by the pointer.
    EXPECT_FALSE(passive.get_can_target());
}

}  // namespace
}  // namespace tavrin

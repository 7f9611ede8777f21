/*
 * Tests for GemsListContent over a real profile database: listing, searching, the no-results
 * state, recording a shortcut, opening the gem editor, refusing to delete a gem that holds a key,
 * and the pin limit. The fixture syncs two gems, gives Writing Coach key "3", shows the list with
 * an editor action that records each workspace, and waits for the list to report "list". Key
 * presses go straight to the shortcut sheet's recorder, and writes that conflict are made through
 * other repositories while a sheet is open. Tests poll the main loop until rows, sheets or stored
 * keys match.
 */
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>
#include <gtkmm/window.h>

#include "library/views/ConfirmSheet.hpp"
#include "library/views/EditShortcutView.hpp"
#include "library/views/GemsListContent.hpp"
#include "ui/LibraryListStates.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// The gem list and its sheets on screen, over a real profile database.
class GemsListContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Gdk::Display::get_default()) GTEST_SKIP() << "needs a display";
        testing::resetSharedProfiles();
        DatabaseManager::removeAllCachedForTesting();
        database = testing::activeProfileDatabase();
        const auto& gems = database->gemRepository();
        // sync takes a connection, so it runs inside the queue's write.
        gems.dbQueue()->write([&](DatabaseConnection& db) {
            gems.sync(db, {{"aaaaaaaaaaaa", "Writing Coach"}, {"bbbbbbbbbbbb", "Code Helper"}});
        });
        // Writing Coach holds "3", so Ctrl+3 is refused for any other gem and Writing Coach cannot
        // be deleted.
        database->gemShortcutRepository().setShortcut("aaaaaaaaaaaa", "3");
    }
    void TearDown() override {
        if (window) window->destroy();
        window.reset();
        database.reset();
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    GemsListContent& show() {
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(600, 400);
        GemsListContent::Actions actions;
        // The editor action only records the workspace, so the test can read the name it was
        // given.
        actions.openGemEditor = [this](const Workspace& editor) { editors.push_back(editor); };
        list = Gtk::make_managed<GemsListContent>(std::make_shared<GemsViewModel>(database), std::move(actions));
        window->set_child(*list);
        window->present();
        // EXPECT rather than ASSERT, because an ASSERT failure could not return the reference.
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return list->shownContent() == "list"; }));
        return *list;
    }
    // Throws when the title is missing, so a test fails instead of reading past the rows.
    const GemWithShortcut& row(const std::string& title) {
        for (const auto& entry : list->rows()) {
            if (entry.gem.title == title) return entry;
        }
        throw std::runtime_error("no row " + title);
    }
    std::vector<std::string> titles() {
        std::vector<std::string> names;
        for (const auto& entry : list->rows()) names.push_back(entry.gem.title);
        return names;
    }
    // Whether a label showing `text` is on screen inside `root`.
    static bool mappedLabel(Gtk::Widget& root, const std::string& text) {
        // Matches only a mapped label with exactly that text, then searches the children
        // depth-first.
        if (auto* label = dynamic_cast<Gtk::Label*>(&root); label && label->get_mapped() && label->get_text().raw() == text)
            return true;
        for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
            if (mappedLabel(*child, text)) return true;
        }
        return false;
    }
    // nullopt both for a gem without a key and for a missing gem.
    std::optional<std::string> storedKey(const std::string& gemId) {
        for (const auto& entry : database->gemRepository().fetchAllWithShortcuts()) {
            if (entry.gem.gemId == gemId) return entry.shortcutKey;
        }
        return std::nullopt;
    }
    // Ctrl and a key, as the sheet's window hands it to the recorder.
    static bool press(EditShortcutView& sheet, guint keyval, bool control = true) {
        // Returns whether the recorder handled the key; false means the key passes on to the
        // window.
        return sheet.recorder().press(
            ShortcutRecorderWidget::keyPress(keyval, control ? Gdk::ModifierType::CONTROL_MASK : Gdk::ModifierType{}));
    }
    bool sheetCloses() {
        return testing::runMainLoopUntil([&] { return list->presentedSheet() == nullptr; }, 3s);
    }

    // Declared first, so the temporary home exists before the database opens and outlives it.
    testing::TempXdg home_;
    testing::LogCapture logs;
    std::shared_ptr<DatabaseManager> database;
    std::unique_ptr<Gtk::Window> window;
    GemsListContent* list = nullptr;
    std::vector<Workspace> editors;
};

TEST_F(GemsListContentTest, ListsSearchesAndRecordsAKeyThatOnlyAStoredWriteConfirms) {
    show();
    // Rows are sorted by title.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Code Helper", "Writing Coach"}));
    // The search ignores case: "COACH" matches "Writing Coach".
    list->searchField().set_text("COACH");
    EXPECT_EQ(titles(), std::vector<std::string>{"Writing Coach"});
    // A search that matches nothing says so under the search field, which stays.
    list->searchField().set_text("nothing like it");
    // The shown content switches to "no-results" at once; mapping the labels takes the main loop.
    EXPECT_EQ(list->shownContent(), "no-results");
    EXPECT_TRUE(titles().empty());
    EXPECT_TRUE(testing::runMainLoopUntil([&] {
        return list->searchField().get_mapped() && mappedLabel(*list, LibraryListStates::noResultsTitle) &&
               mappedLabel(*list, "Nothing matches \u201cnothing like it\u201d.");
    }));
    list->searchField().set_text("");
    // Clearing the field brings the list back.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !mappedLabel(*list, LibraryListStates::noResultsTitle); }));

    list->editShortcut(row("Code Helper"));
    auto* sheet = dynamic_cast<EditShortcutView*>(list->presentedSheet());
    ASSERT_TRUE(sheet);
    // The sheet is titled with the gem's name.
    EXPECT_EQ(sheet->get_title(), "Code Helper");
    EXPECT_FALSE(sheet->saveButton().get_sensitive());
    // Ctrl+3 belongs to Writing Coach: a notice, and nothing chosen.
    EXPECT_TRUE(press(*sheet, GDK_KEY_3));
    EXPECT_EQ(std::string(sheet->noticeLabel().get_text()), "Ctrl+3 is already assigned");
    EXPECT_EQ(sheet->selectedKey(), std::nullopt);
    EXPECT_FALSE(press(*sheet, GDK_KEY_5, false));  // a plain digit is the window's
    // A keypad 6 is recorded as "6".
    EXPECT_TRUE(press(*sheet, GDK_KEY_KP_6));
    EXPECT_EQ(sheet->selectedKey(), std::optional<std::string>("6"));
    // The notice's container is hidden once a valid key is chosen.
    EXPECT_FALSE(sheet->noticeLabel().get_parent()->get_visible());
    // A bookmark took 6 while the sheet was open: the refusal shows and the sheet stays.
    BookmarkedChat chat;
    chat.conversationId = "000000000000000a";
    chat.title = "Trip";
    chat.url = "/app/000000000000000a";
    chat.shortcutKey = "6";
    chat.dateBookmarked = DatabaseDate::now();
    database->bookmarkedChatRepository().insert(chat);
    // Return saves; the check at save time finds the bookmark now holding 6.
    EXPECT_TRUE(press(*sheet, GDK_KEY_Return, false));
    EXPECT_EQ(std::string(sheet->statusLabel().get_text()),
              "Shortcut Ctrl+6 is already assigned to a bookmarked chat.");
    testing::runMainLoopFor(700ms);
    EXPECT_EQ(list->presentedSheet(), sheet);
    // The refused save stores nothing.
    EXPECT_EQ(storedKey("bbbbbbbbbbbb"), std::nullopt);

    EXPECT_TRUE(press(*sheet, GDK_KEY_7));
    sheet->save();
    EXPECT_EQ(std::string(sheet->statusLabel().get_text()), "\u2713 Shortcut saved!");
    EXPECT_TRUE(sheetCloses());
    EXPECT_EQ(storedKey("bbbbbbbbbbbb"), std::optional<std::string>("7"));
    // The list picks up the stored key after the write.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return row("Code Helper").shortcutKey == "7"; }));

    // Hidden, the recorder takes no key; Escape closes the sheet without saving.
    list->editShortcut(row("Code Helper"));
    sheet = dynamic_cast<EditShortcutView*>(list->presentedSheet());
    ASSERT_TRUE(sheet);
    // The sheet opens with the stored "7" already selected, and while hidden it takes no key.
    sheet->hide();
    EXPECT_FALSE(press(*sheet, GDK_KEY_8));
    EXPECT_EQ(sheet->selectedKey(), std::optional<std::string>("7"));
    sheet->present();
    EXPECT_TRUE(press(*sheet, GDK_KEY_8));
    // Escape is handled, and closing discards the 8 that was just chosen.
    EXPECT_TRUE(press(*sheet, GDK_KEY_Escape, false));
    EXPECT_TRUE(sheetCloses());
    EXPECT_EQ(storedKey("bbbbbbbbbbbb"), std::optional<std::string>("7"));

    list->openGemEditor(row("Code Helper"));
    ASSERT_EQ(editors.size(), 1u);
    // The editor workspace is named "Edit: " followed by the gem's title.
    EXPECT_EQ(editors[0].name, "Edit: Code Helper");
}

TEST_F(GemsListContentTest, AGemHoldingAKeyCannotBeDeletedAndPinsStopAtFive) {
    show();
    list->confirmDeleteGem(row("Writing Coach"));
    auto* question = dynamic_cast<ConfirmSheet*>(list->presentedSheet());
    ASSERT_TRUE(question);
    EXPECT_EQ(question->get_title(), "Delete Gem");
    EXPECT_EQ(question->message(), "Are you sure you want to delete 'Writing Coach'?\n\nThis action cannot be undone.");
    // Writing Coach holds key "3", so confirming brings the error alert instead of deleting.
    question->confirm();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return list->presentedSheetName() == "deleteError"; }));
    auto* alert = dynamic_cast<ConfirmSheet*>(list->presentedSheet());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->get_title(), "Cannot Delete Gem");
    EXPECT_EQ(alert->message(), "Cannot delete gem with an assigned shortcut. Please unassign the shortcut first.");
    alert->confirm();
    EXPECT_TRUE(sheetCloses());
    // Both gems remain.
    EXPECT_EQ(titles().size(), 2u);

    list->confirmDeleteGem(row("Code Helper"));
    // Code Helper holds no key, so it is deleted.
    dynamic_cast<ConfirmSheet*>(list->presentedSheet())->confirm();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return titles() == std::vector<std::string>{"Writing Coach"}; }));

    // Five pinned: the other rows' pins are disabled and say why.
    const auto& gems = database->gemRepository();
    gems.dbQueue()->write([&](DatabaseConnection& db) {
        gems.sync(db, {{"000000000001", "G1"},
                       {"000000000002", "G2"},
                       {"000000000003", "G3"},
                       {"000000000004", "G4"},
                       {"000000000005", "G5"}});
    });
    for (const char* id : {"000000000001", "000000000002", "000000000003", "000000000004", "000000000005"})
        gems.setPinned(id, true, 5);
    // These writes bypass the view model, so it is told to reload.
    list->viewModel().loadGems();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return list->viewModel().pinnedCount() == 5; }));
    std::vector<std::pair<std::string, bool>> pins;  // help text, enabled
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
        if (widget.get_name() == "pin") pins.emplace_back(widget.get_tooltip_text(), widget.get_sensitive());
        for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    EXPECT_TRUE(testing::runMainLoopUntil([&] {
        pins.clear();
        for (auto* row : list->rowsView().shownWidgets()) walk(*row);
        // Six rows: Writing Coach and the five pinned gems.
        return pins.size() == 6;
    }));
    // Only Writing Coach is unpinned, and its pin is disabled with the limit as the reason.
    EXPECT_EQ(std::count(pins.begin(), pins.end(), std::make_pair(std::string("Maximum of 5 pins reached"), false)), 1);
    // The five pinned rows keep an enabled pin that unpins and shows the 5/5 count.
    EXPECT_EQ(
        std::count(pins.begin(), pins.end(), std::make_pair(std::string("Unpin from Tray (5/5 pinned)"), true)), 5);
}

}  // namespace
}  // namespace tavrin

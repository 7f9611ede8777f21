/*
 * Exercises the command palette in a real window over a temporary library seeded with 300
 * bookmarks. SetUp inserts the bookmarks and wires the select, new-tab and close callbacks into
 * fields the tests read. It then waits on the main loop until the view model has filtered entries.
 * Tests drive the search field and selection, then check which title reached a callback, which row
 * is highlighted and whether the empty state shows.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/singleselection.h>
#include <gtkmm/window.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SlashCommandsTestHome.hpp"
#include "commands/views/CommandPaletteView.hpp"
#include "storage/DatabaseManager.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// The palette shown in a window over a temporary library with many bookmarks.
class CommandPaletteViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_is_initialized()) GTEST_SKIP() << "needs a display";
        for (int i = 0; i < 300; ++i) {
            BookmarkedChat chat;
            char id[17];
            // Each id is 16 hex digits plus the terminator, 17 bytes in all; i = 0 gives
            // "0000000000000001", so every id is distinct.
            std::snprintf(id, sizeof id, "%016x", i + 1);
            chat.conversationId = id;
            chat.title = "Bookmark " + std::to_string(1000 + i);
            chat.url = "https://example.invalid/app/" + chat.conversationId;
            home.database()->bookmarkedChatRepository().insert(chat);
        }
        CommandPaletteView::Callbacks callbacks;
        callbacks.onSelectCommand = [this](const Command& command) { chosen = command.title; };
        callbacks.onSelectCommandInNewTab = [this](const Command& command) { chosenInNewTab = command.title; };
        callbacks.onClose = [this] { ++closes; };
        palette = Gtk::make_managed<CommandPaletteView>(
            PresentationContext::window,
            std::make_unique<CommandPaletteViewModel>(home.database(), nullptr), std::move(callbacks));
        window.set_default_size(800, 600);
        window.set_child(*palette);
        window.present();
        // Entries arrive through the main loop, so without this wait tests would start on an empty
        // list.
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return palette->viewModel().filteredCount() > 0; }, 10s));
    }
    void TearDown() override { window.unset_child(); }

    std::optional<unsigned> highlighted() {
        // Reads the highlight from the list's selection model; GTK's invalid position means no row
        // is highlighted and becomes nullopt.
        auto selection = std::dynamic_pointer_cast<Gtk::SingleSelection>(palette->list().get_model());
        const auto selected = selection->get_selected();
        if (selected == GTK_INVALID_LIST_POSITION) return std::nullopt;
        return selected;
    }

    testing::SlashCommandsTestHome home;
    Gtk::Window window;
    CommandPaletteView* palette = nullptr;
    std::optional<std::string> chosen, chosenInNewTab;
    int closes = 0;
};

TEST_F(CommandPaletteViewTest, OpensFocusedOnTheFullListWithTheFirstRowHighlighted) {
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] {
            auto* focus = window.get_focus();
            return focus && focus->is_ancestor(palette->searchField());
        },
        5s));
    // 309 is the 300 bookmarks from SetUp plus the palette's other entries.
    EXPECT_EQ(g_list_model_get_n_items(G_LIST_MODEL(palette->list().get_model()->gobj())), 309u);  // every entry, not a first page of them
    EXPECT_EQ(highlighted(), 0u);
    EXPECT_FALSE(palette->showsEmptyState());
    // The list cannot take focus, so focus stays in the search field rather than moving to the
    // list.
    EXPECT_FALSE(palette->list().get_focusable());
}

TEST_F(CommandPaletteViewTest, ReturnRightAfterTypingRunsTheEntryForTheTypedText) {
    palette->searchField().set_text("sync");
    // run right after set_text, with no main-loop turn between them, must still act on the typed
    // text.
    palette->run(false);
    EXPECT_EQ(chosen, "Sync Gems");
    // The close callback arrives through the main loop, hence the wait.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return closes == 1; }, 5s));

    palette->searchField().set_text("b2");
    palette->run(true);
    // Bookmark 1001 is the one inserted at i = 1, whose id and url end in 2.
    EXPECT_EQ(chosenInNewTab, "Bookmark 1001");
}

TEST_F(CommandPaletteViewTest, ArrowsMoveTheVisibleHighlightAndNoMatchShowsTheEmptyState) {
    palette->searchField().set_text("Bookmark 12");
    // "Bookmark 12" matches the 100 titles 1200 to 1299, so two moves down from row 0 land on row
    // 2.
    palette->viewModel().moveSelection(1);
    palette->viewModel().moveSelection(1);
    EXPECT_EQ(highlighted(), 2u);
    // runAt picks a row by position whatever the highlight: row 5 of the filtered list, in title
    // order, is Bookmark 1205.
    palette->runAt(5);
    EXPECT_EQ(chosen, "Bookmark 1205");

    palette->searchField().set_text("nothing matches this");
    EXPECT_TRUE(palette->showsEmptyState());
    EXPECT_EQ(highlighted(), std::nullopt);
    chosen.reset();
    // With nothing highlighted, run must call no callback.
    palette->run(false);
    EXPECT_EQ(chosen, std::nullopt);
}

}  // namespace
}  // namespace tavrin

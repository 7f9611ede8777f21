#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SlashCommandsTestHome.hpp"
#include "commands/views/AddSlashCommandView.hpp"
#include "commands/views/SlashCommandsListContent.hpp"
#include "commands/views/WorkspacesListContent.hpp"
#include "storage/DatabaseManager.hpp"
#include "support/AccessibleState.hpp"
#include "support/MainLoop.hpp"
#include "ui/AccessibleNames.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

class SlashCommandsListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_is_initialized()) GTEST_SKIP() << "needs a display";
    }
    void TearDown() override { window.unset_child(); }

    void show(Gtk::Widget& content) {
        window.set_default_size(500, 500);
        window.set_child(content);
        window.present();
        testing::runMainLoopFor(50ms);
    }

    // The list of commands from `files`, shown, with its add form open.
    SlashCommandsListContent& listWithTheAddFormOpen(const std::vector<std::pair<std::string, std::string>>& files) {
        auto* list = Gtk::make_managed<SlashCommandsListContent>(home.storeWithFiles(files));
        show(*list);
        list->showAddForm();
        return *list;
    }

    testing::SlashCommandsTestHome home;
    Gtk::Window window;
};

TEST_F(SlashCommandsListViewTest, ListsRootCommandsFirstThenOneSectionPerFolder) {
    auto store = home.storeWithFiles({{"summarize.txt", "S"}, {"coding/review.txt", "R"}, {"coding/tests.txt", "T"}});
    auto* list = Gtk::make_managed<SlashCommandsListContent>(store);
    show(*list);
    ASSERT_FALSE(list->showsEmptyState());
    const auto& sections = list->shownSections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].folder, std::nullopt);
    EXPECT_EQ(sections[0].rows, Strings{"summarize"});
    EXPECT_EQ(sections[1].folder, "coding");
    EXPECT_EQ(sections[1].rows, (Strings{"review", "tests"}));
    EXPECT_EQ(SlashCommandsListContent::deleteMessage("coding/review"),
              "Are you sure you want to delete 'coding/review'? This action cannot be undone.");

    // Deleting the last commands brings the empty state back.
    for (const auto& prompt : store->slashCommandPrompts()) store->deleteCommand(prompt);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return list->showsEmptyState(); }, 5s));
}

TEST_F(SlashCommandsListViewTest, TheAddFormSavesAValidCommandAndStaysOpenWithTheReasonWhenItCannot) {
    auto* list = &listWithTheAddFormOpen({{"review.txt", "Existing"}});
    AddSlashCommandView* form = list->addForm();
    ASSERT_NE(form, nullptr);

    // A clash is caught as the name is typed.
    form->nameField().set_text("review");
    EXPECT_EQ(form->shownNameErrors(), Strings{AddSlashCommandForm::nameTakenMessage});
    EXPECT_FALSE(form->saveButton().get_sensitive());

    // A file that appeared since the form opened: the save fails and the form says why.
    home.writeFile("late.txt", "Someone else's");
    form->nameField().set_text("late");
    ASSERT_TRUE(form->saveButton().get_sensitive());
    form->save();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !form->shownSaveError().empty(); }, 5s));
    EXPECT_TRUE(list->dialog().isShowing());
    EXPECT_EQ(home.readFile("late.txt"), "Someone else's");

    // A good name is written, listed and closes the form.
    form->nameField().set_text(" greet ");
    form->promptField().get_buffer()->set_text("Say hello\nto everyone");
    form->save();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !list->dialog().isShowing(); }, 5s));
    EXPECT_EQ(home.readFile("greet.txt"), "Say hello\nto everyone");
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] { return !list->shownSections().empty() && list->shownSections()[0].rows.size() == 2; }, 5s));
}

// The folder list's button, which takes the keyboard, is read by the folder it shows, and by the
// next one once it changes: not also by the "(None)" GTK keeps hidden beside it. The list it
// opens and its rows are read in words too.
TEST_F(SlashCommandsListViewTest, TheFolderListIsReadByTheFolderItShows) {
    AccessibleNames::install();  // as the program names what it shows
    AddSlashCommandView* form = listWithTheAddFormOpen({{"coding/review.txt", "R"}}).addForm();
    ASSERT_NE(form, nullptr);
    auto buttons = testing::widgetsUnder(form->folderPicker(), [](Gtk::Widget& widget) {
        return GTK_IS_BUTTON(widget.gobj()) && widget.get_parent() == widget.get_ancestor(GTK_TYPE_DROP_DOWN);
    });
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_TRUE(testing::readsAs(form->folderPicker(), "Folder"));
    EXPECT_TRUE(testing::readsAs(*buttons.front(), "No Folder"));
    form->folderPicker().set_selected(1);
    EXPECT_TRUE(testing::readsAs(*buttons.front(), "coding"));

    // The list it opens is called in words, and each row by the folder it shows.
    auto lists = testing::widgetsUnder(form->folderPicker(), [](Gtk::Widget& w) { return GTK_IS_LIST_VIEW(w.gobj()); });
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(testing::readsAs(*lists.front(), "Folders"));
    g_signal_emit_by_name(form->folderPicker().gobj(), "activate");
    const auto rows = [&] {
        return testing::widgetsUnder(*lists.front(),
                                     [&](Gtk::Widget& w) { return w.get_parent() == lists.front() && w.get_mapped(); });
    };
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return rows().size() == 3; }, 5s)) << rows().size();
    const Strings shown{"No Folder", "coding", "New Folder..."};
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(testing::readsAs(*rows()[i], shown[i])) << shown[i];
}

TEST_F(SlashCommandsListViewTest, WorkspaceRowsOfferOpeningOnlyWhereTheHostCanOpen) {
    Workspace workspace;
    workspace.name = "Research";
    workspace.urls = {"https://example.invalid/app"};
    home.database()->workspaceRepository().save(workspace);
    EXPECT_EQ(WorkspacesListContent::panelCountText(1), "1 Panels");
    EXPECT_EQ(WorkspacesListContent::pinHelpText(true, 5), "Unpin from Tray (5/5 pinned)");
    EXPECT_EQ(WorkspacesListContent::pinHelpText(false, 2), "Pin to Tray (2/5 pinned)");
    EXPECT_EQ(WorkspacesListContent::pinHelpText(false, 5), "Maximum of 5 pins reached");

    std::optional<std::string> opened;
    auto* list = Gtk::make_managed<WorkspacesListContent>(
        std::make_shared<WorkspacesViewModel>(home.database()),
        [&](const Workspace& chosen) { opened = chosen.name; });
    show(*list);
    EXPECT_FALSE(list->showsEmptyState());
    auto* row = list->list().get_row_at_index(0);
    ASSERT_NE(row, nullptr);
    // The row's first button opens it.
    Gtk::Widget* box = row->get_child();
    Gtk::Button* openButton = nullptr;
    for (auto* child = box->get_first_child(); child && !openButton; child = child->get_next_sibling()) {
        openButton = dynamic_cast<Gtk::Button*>(child);
    }
    ASSERT_NE(openButton, nullptr);
    EXPECT_EQ(openButton->get_tooltip_text(), "Open Workspace");
    openButton->activate();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return opened.has_value(); }, 5s));
    EXPECT_EQ(opened, "Research");

    // The same list in a settings pane, with no way to open: the first button pins.
    window.unset_child();
    auto* paneList = Gtk::make_managed<WorkspacesListContent>(std::make_shared<WorkspacesViewModel>(home.database()));
    show(*paneList);
    Gtk::Widget* paneBox = paneList->list().get_row_at_index(0)->get_child();
    Gtk::Button* first = nullptr;
    for (auto* child = paneBox->get_first_child(); child && !first; child = child->get_next_sibling()) {
        first = dynamic_cast<Gtk::Button*>(child);
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_tooltip_text(), "Pin to Tray (0/5 pinned)");
}

// Whether a shown label under `root` reads `text`.
bool showsLabel(Gtk::Widget& root, const std::string& text) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&root); label && label->get_visible() && label->get_text().raw() == text)
        return true;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (showsLabel(*child, text)) return true;
    }
    return false;
}

// A dialog or sheet says its title in its title bar only, not again as a heading.
// The sheet's "Show in File Manager" with no file manager: why nothing was shown is told in an
// alert over the sheet itself, the window the user is looking at.
TEST_F(SlashCommandsListViewTest, AFileThatCannotBeShownIsToldInAnAlertOverTheSheet) {
    home.writeFile("review.txt", "R");
    std::vector<std::filesystem::path> asked;
    auto* commands = Gtk::make_managed<SlashCommandsView>(home.database(), [&](auto failed) {
        return FileRevealer([&asked, failed](const std::filesystem::path& file) {
            asked.push_back(file);
            failed("no file manager");
        });
    });
    show(*commands);
    auto& store = commands->content().store();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !store.slashCommandPrompts().empty(); }, 5s));
    store.revealInFinder(store.slashCommandPrompts().front());
    ASSERT_EQ(asked.size(), 1u);
    auto* alert = commands->revealFailureAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->get_visible());
    EXPECT_EQ(alert->get_transient_for(), &window);
    EXPECT_TRUE(alert->get_modal());
    EXPECT_EQ(alert->property_text().get_value(), "Could not show the file");
    EXPECT_EQ(alert->property_secondary_text().get_value(), "no file manager");
}

TEST_F(SlashCommandsListViewTest, DialogsAndSheetsCarryTheirTitleInTheTitleBarOnly) {
    auto store = home.storeWithFiles({{"review.txt", "R"}});
    auto* list = Gtk::make_managed<SlashCommandsListContent>(store);
    show(*list);
    ASSERT_FALSE(store->slashCommandPrompts().empty());
    const auto prompt = store->slashCommandPrompts().front();
    const auto dialogs = std::vector<std::pair<std::function<void()>, std::string>>{
        {[&] { list->showMoveToNewFolder(prompt); }, "Move to New Folder"},
        {[&] { list->askToDelete(prompt); }, SlashCommandsListContent::deleteTitle}};
    for (const auto& [open, title] : dialogs) {
        open();
        auto* dialog = list->dialog().window();
        ASSERT_NE(dialog, nullptr) << title;
        EXPECT_EQ(dialog->get_title().raw(), title);
        EXPECT_FALSE(showsLabel(*dialog, title)) << title;
        list->dialog().close();
    }

    window.unset_child();
    auto* commands = Gtk::make_managed<SlashCommandsView>(home.database(), [](auto) { return FileRevealer(); });
    show(*commands);
    EXPECT_FALSE(showsLabel(*commands, SlashCommandsView::title));
    window.unset_child();
    auto* workspaces = Gtk::make_managed<WorkspacesView>(home.database(), [](const Workspace&) {});
    show(*workspaces);
    EXPECT_FALSE(showsLabel(*workspaces, WorkspacesView::title));
}

}  // namespace
}  // namespace tavrin

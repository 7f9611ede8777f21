/*
 * Drives SidebarView inside a SidebarOverlayModifier in a presented Gtk::Window, with a model on
 * the active profile's database. The tests cover search focus, row recycling, the folder sheets
 * and colour menu, the gem sync toast, and the overlay's drag and dimming. The overlay is given a
 * factory that builds the sidebar with page callbacks and keeps the made view in sidebar. Opening
 * bookmarks is recorded in opened. Command services are stubs: opening a workspace does nothing,
 * and every bookmark removal is answered no. Many checks wait with runMainLoopUntil, because
 * mapping, layout and some list updates only happen once GTK's loop runs.
 */
#include <gtest/gtest.h>

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include "bridge/ChatConversationCacheManager.hpp"
#include "bridge/SharedCommandActions.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "ui/RecyclingRowList.hpp"
#include "library/views/ConfirmSheet.hpp"
#include "library/views/FolderPickerView.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/ToastManager.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/AccessibleState.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"
#include "windows/SidebarViewModel.hpp"
#include "windows/views/SidebarFolderHeader.hpp"
#include "windows/views/SidebarOverlayModifier.hpp"
#include "windows/views/SidebarSearchField.hpp"
#include "windows/views/SidebarView.hpp"
#include "windows/views/StyledSidebarRow.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Section = SidebarRow::Section;

// The sidebar view and its overlay in a real window, on a real profile database.
class SidebarViewTest : public ::testing::Test {
protected:
    // Only make is set on the cache, so the model can create a conversation cache manager.
    void SetUp() override {
        testing::resetSharedProfiles();
        DatabaseManager::removeAllCachedForTesting();
        database = testing::activeProfileDatabase();
        SidebarViewModel::ConversationCache cache;
        cache.make = [] { return std::make_shared<ChatConversationCacheManager>(); };
        model = std::make_shared<SidebarViewModel>(database, nullptr, cache);

        // Stub services: opening a workspace does nothing, and any bookmark removal is declined at
        // once by answering false.
        SharedCommandActions::Services services;
        services.openWorkspaceWindow = [](const Workspace&, const std::string&) {};
        services.confirmBookmarkRemoval = [](const BookmarkedChat&, const std::shared_ptr<WebViewStore>&,
                                             std::function<void(bool)> answer) { answer(false); };
        commands = std::make_shared<const SharedCommandActions>(std::move(services));

        page = Gtk::make_managed<Gtk::Box>();
        // The store lambdas return the fixture's store member each time they are called, not a
        // copy taken here.
        overlay = Gtk::make_managed<SidebarOverlayModifier>(
            *page, model, [this] { return store; },
            [this](SidebarViewModel& viewModel, std::function<void()> close) {
                // Page callbacks come from forPage, with onSelectBookmark swapped to record titles
                // so tests can see which bookmark was opened.
                auto callbacks = SidebarView::forPage(
                    commands, [this] { return store; }, database, toasts, close, [] {});
                callbacks.onSelectBookmark = [this](const BookmarkedChat& chat) { opened.push_back(chat.title); };
                sidebar = Gtk::make_managed<SidebarView>(viewModel, std::move(callbacks));
                return sidebar;
            });
        // A fixed 900×700 window gives the row list a bounded height, which the "rows in view"
        // test relies on.
        window.set_default_size(900, 700);
        window.set_child(*overlay);
        window.present();
    }
    // Hiding and then running the loop lets GTK process the unmap before the model and database
    // are released.
    void TearDown() override {
        window.hide();
        testing::runMainLoopFor(50ms);
        model.reset();
        database.reset();
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    // Creates the folder in the repository and returns its new id; the model is not told about it.
    std::int64_t folder(const std::string& name) {
        BookmarkFolder folder;
        folder.name = name;
        folder.dateCreated = DatabaseDate::now();
        return database->bookmarkFolderRepository().create(folder);
    }
    void bookmark(const std::string& id, const std::string& title, std::optional<std::int64_t> folderId) {
        BookmarkedChat chat;
        chat.conversationId = id;
        chat.title = title;
        chat.url = "/app/" + id;
        chat.dateBookmarked = DatabaseDate::now();
        chat.folderId = folderId;
        database->bookmarkedChatRepository().insert(chat);
    }
    // The first laid-out bookmark row's conversation, as its move button gives it.
    BookmarkedChat shownBookmark(const std::string& title) {
        for (const auto& group : model->bookmarkGroups()) {
            for (const auto* item : group.items) {
                if (item->title == title) return *item;
            }
        }
        ADD_FAILURE() << "no bookmark " << title;
        return {};
    }

    // Reverse destruction order tears down the window, and the managed page, overlay and sidebar
    // it owns, before store, toasts, commands, model and database.
    testing::TempXdg home;
    testing::LogCapture logs;
    std::shared_ptr<DatabaseManager> database;
    std::shared_ptr<SidebarViewModel> model;
    std::shared_ptr<const SharedCommandActions> commands;
    std::shared_ptr<ToastManager> toasts = std::make_shared<ToastManager>();
    std::shared_ptr<WebViewStore> store = WebViewStore::create();
    Gtk::Window window;
    // Non-owning pointers into widgets made with make_managed; the window's widget tree owns them.
    Gtk::Box* page = nullptr;
    SidebarOverlayModifier* overlay = nullptr;
    SidebarView* sidebar = nullptr;
    std::vector<std::string> opened;
};

TEST_F(SidebarViewTest, TypingInTheBookmarkSearchKeepsTheFieldFocusedWhileTheListNarrows) {
    const auto work = folder("Work");
    // 120 bookmarks in Work plus one unfiled bookmark make 121 rows.
    for (int i = 0; i < 120; ++i) bookmark("a" + std::to_string(1000 + i), "Note " + std::to_string(i), work);
    bookmark("b000000000000001", "Trip", std::nullopt);
    overlay->openSidebar();
    ASSERT_EQ(sidebar->bookmarkRowTitles().size(), 121u);

    // Opens the bookmarks search; its field is a row that only exists once the list is drawn,
    // hence the wait below.
    sidebar->toggleSearch(Section::bookmarks);
    Gtk::Entry* entry = nullptr;
    // Find the search field among the drawn rows.
    std::function<SidebarSearchField*(Gtk::Widget&)> findField = [&](Gtk::Widget& widget) -> SidebarSearchField* {
        if (auto* field = dynamic_cast<SidebarSearchField*>(&widget)) {
            if (field->entry().get_placeholder_text() == "Search bookmarks...") return field;
        }
        for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
            if (auto* found = findField(*child)) return found;
        }
        return nullptr;
    };
    SidebarSearchField* field = nullptr;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return (field = findField(*sidebar)) != nullptr; }, 5s));
    entry = &field->entry();
    entry->grab_focus();
    // The keyboard focus of the window (there is no window manager to make it active).
    const auto focused = [&] {
        // Focus may sit in a widget inside the entry, hence the ancestor check.
        auto* focus = window.get_focus();
        return focus && (focus == entry || focus->is_ancestor(*entry));
    };
    testing::runMainLoopFor(50ms);
    ASSERT_TRUE(focused());

    // Each keystroke narrows the list; the field stays where it is, with the focus.
    for (const char* typed : {"n", "no", "not", "note 11"}) {
        entry->set_text(typed);
        testing::runMainLoopFor(20ms);
        EXPECT_TRUE(focused()) << typed;
    }
    // "note 11" matches, ignoring case, Note 11 and Note 110 to 119: 11 rows, and "Work 11" in the
    // header.
    EXPECT_EQ(sidebar->bookmarkRowTitles(),
              (std::vector<std::string>{"Note 11", "Note 110", "Note 111", "Note 112", "Note 113", "Note 114",
                                        "Note 115", "Note 116", "Note 117", "Note 118", "Note 119"}));
    EXPECT_EQ(sidebar->folderHeaders(), std::vector<std::string>{"Work 11"});

    // Closing the search clears it; the sidebar stays open.
    sidebar->closeSearch(Section::bookmarks);
    EXPECT_FALSE(sidebar->viewState().isSearchingBookmarks);
    EXPECT_TRUE(sidebar->viewState().bookmarkSearchQuery.empty());
    EXPECT_TRUE(overlay->isSidebarVisible());
    EXPECT_EQ(sidebar->bookmarkRowTitles().size(), 121u);
}

TEST_F(SidebarViewTest, OnlyTheRowsInViewHaveWidgetsAndNoneIsCutShort) {
    const auto work = folder("Work");
    for (int i = 0; i < 300; ++i) {
        char title[16];
        // Zero padding makes title order match number order, so "Note 299" is the last row.
        std::snprintf(title, sizeof title, "Note %03d", i);
        bookmark("d" + std::to_string(100000 + i), title, work);
    }
    overlay->openSidebar();
    // Visits a widget and then all of its descendants, depth-first.
    const auto walk = [](Gtk::Widget& root, const std::function<void(Gtk::Widget&)>& visit) {
        std::function<void(Gtk::Widget&)> down = [&](Gtk::Widget& widget) {
            visit(widget);
            for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) down(*child);
        };
        down(root);
    };
    // Collects bookmark titles only from the widgets the list currently has, not from all rows.
    const auto shownNotes = [&] {
        std::vector<std::string> titles;
        for (auto* row : sidebar->rowsView().shownWidgets()) {
            walk(*row, [&](Gtk::Widget& widget) {
                auto* line = dynamic_cast<StyledSidebarRow*>(&widget);
                if (line && line->title().rfind("Note ", 0) == 0) titles.push_back(line->title());
            });
        }
        return titles;
    };
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !shownNotes().empty(); }, 5s));
    // For 300 bookmarks, fewer than 40 widgets shows that only the rows near the view get one.
    const auto atTop = sidebar->rowsView().shownWidgets().size();
    EXPECT_LT(atTop, 40u) << "a screenful, not all " << sidebar->rows().size() << " rows";

    // Every label in view is as tall as its text at its width (the empty states wrap).
    std::vector<std::string> cutShort;
    for (auto* row : sidebar->rowsView().shownWidgets()) {
        walk(*row, [&](Gtk::Widget& widget) {
            auto* label = dynamic_cast<Gtk::Label*>(&widget);
            if (!label || !label->get_mapped()) return;
            int minimum = 0, natural = 0, ignored = 0;
            // The measure counts the margins; the allocation does not.
            const int width = label->get_width() + label->get_margin_start() + label->get_margin_end();
            label->measure(Gtk::Orientation::VERTICAL, width, minimum, natural, ignored, ignored);
            if (natural - label->get_margin_top() - label->get_margin_bottom() > label->get_height())
                cutShort.push_back(label->get_text());
        });
    }
    // gtest only evaluates the message when the expectation fails, so front() is read only on a
    // non-empty list.
    EXPECT_TRUE(cutShort.empty()) << cutShort.front();

    // Scrolled to the end, the widgets in view show the last bookmarks.
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(sidebar->rowsView().get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    ASSERT_NE(scroller, nullptr);
    auto scroll = scroller->get_vadjustment();
    scroll->set_value(scroll->get_upper() - scroll->get_page_size());
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] {
            const auto titles = shownNotes();
            return !titles.empty() && titles.back() == "Note 299";
        },
        5s));
    // At the end the list holds about as many widgets as at the top, within two.
    EXPECT_LE(sidebar->rowsView().shownWidgets().size(), atTop + 2);
}

TEST_F(SidebarViewTest, FolderSheetsMoveCreateAndDeleteAndTheListsFollowTheNotifications) {
    const auto work = folder("Work");
    bookmark("c000000000000001", "Plan", work);
    bookmark("c000000000000002", "Loose", std::nullopt);
    overlay->openSidebar();
    EXPECT_EQ(sidebar->folderHeaders(), std::vector<std::string>{"Work 1"});

    // The picker files the bookmark; creating a folder there leaves the bookmark where it was.
    sidebar->organize(shownBookmark("Loose"));
    auto* picker = dynamic_cast<FolderPickerView*>(sidebar->sheet());
    ASSERT_NE(picker, nullptr);
    picker->openNewFolderField();
    // "  Later " is stored trimmed as "Later", with count 0. The bookmark stays unfiled, as the ✓
    // on "No Folder" shows.
    picker->newFolderField().set_text("  Later ");
    picker->createFolder();
    EXPECT_EQ(sidebar->folderHeaders(), (std::vector<std::string>{"Later 0", "Work 1"}));
    EXPECT_EQ(picker->rowTitles(), (std::vector<std::string>{"No Folder ✓", "Later", "Work"}));
    // A screen reader hears the current folder as the chosen one, not a mark in its name.
    const auto rows = testing::choicesUnder(*picker);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(testing::readsAs(*rows[0], "No Folder"));
    EXPECT_EQ(testing::choiceOf(*rows[0]), "chosen");
    EXPECT_EQ(testing::choiceOf(*rows[1]), "not chosen");
    // Choosing Work files "Loose" there, so the Work header reads "Work 2".
    picker->choose(work);
    EXPECT_EQ(sidebar->folderHeaders(), (std::vector<std::string>{"Later 0", "Work 2"}));

    // The folder's menu recolours it; its checkmark follows the stored colour.
    std::function<Gtk::Widget*(Gtk::Widget&, const std::function<bool(Gtk::Widget&)>&)> find =
        [&](Gtk::Widget& widget, const std::function<bool(Gtk::Widget&)>& matches) -> Gtk::Widget* {
        if (matches(widget)) return &widget;
        for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
            if (auto* found = find(*child, matches)) return found;
        }
        return nullptr;
    };
    SidebarFolderHeader* header = nullptr;
    // Waits for the Work folder's header to be mapped; an unmapped widget of the same folder is
    // not accepted.
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            header = dynamic_cast<SidebarFolderHeader*>(find(*sidebar, [](Gtk::Widget& widget) {
                auto* candidate = dynamic_cast<SidebarFolderHeader*>(&widget);
                return candidate && candidate->folder().name == "Work" && candidate->get_mapped();
            }));
            return header != nullptr;
        },
        5s));
    // Its colours are read as choices, none of them the chosen one while none is stored (as none
    // carries the checkmark).
    const auto chosenColours = [&] {
        std::vector<std::string> chosen;
        for (auto* item : testing::choicesUnder(header->menu())) {
            if (testing::choiceOf(*item) != "chosen") continue;
            // The item's text label sits two levels down, as the first child of its first child.
            chosen.push_back(dynamic_cast<Gtk::Label&>(*item->get_first_child()->get_first_child()).get_text());
        }
        return chosen;
    };
    // Nine colour choices, none of them chosen while Work has no stored colour.
    EXPECT_EQ(testing::choicesUnder(header->menu()).size(), 9u);
    EXPECT_TRUE(chosenColours().empty());
    // The colour is found by its label and then the button that holds it.
    auto* purple = dynamic_cast<Gtk::Button*>(find(header->menu(), [](Gtk::Widget& widget) {
                                                  auto* label = dynamic_cast<Gtk::Label*>(&widget);
                                                  return label && label->get_text() == "Purple";
                                              })->get_ancestor(GTK_TYPE_BUTTON));
    ASSERT_NE(purple, nullptr);
    EXPECT_TRUE(testing::readsAs(*purple, "Purple"));
    // The click is emitted directly on the button. The label reads "Purple", but the stored value
    // is "purple".
    g_signal_emit_by_name(purple->gobj(), "clicked");
    const auto workColor = [&]() -> std::optional<std::string> {
        for (const auto& f : model->folders()) {
            if (f.name == "Work") return f.color;
        }
        return std::nullopt;
    };
    // The stored colour is read back from the model, polling until it arrives or five seconds
    // pass.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return workColor() == std::optional<std::string>("purple"); }, 5s));

    // Deleting asks with the count, and the folder's bookmarks become unfiled.
    BookmarkFolder shown;
    // Takes Work as the model now has it, after the move and the colour change, for the delete
    // sheet.
    for (const auto& f : model->folders()) {
        if (f.name == "Work") shown = f;
    }
    sidebar->confirmDeleteFolder(shown);
    auto* confirm = dynamic_cast<ConfirmSheet*>(sidebar->sheet());
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message(),
              "Are you sure you want to delete 'Work'?\n\n2 bookmark(s) in this folder will become unfiled.");
    // Confirming deletes Work: its header goes, "Later" stays, and "Loose" and "Plan" show as
    // unfiled rows in title order.
    confirm->confirm();
    EXPECT_EQ(sidebar->folderHeaders(), std::vector<std::string>{"Later 0"});
    EXPECT_EQ(sidebar->bookmarkRowTitles(), (std::vector<std::string>{"Loose", "Plan"}));

    // Gems written elsewhere show after "webContentDidSync", while the sidebar is closed too.
    overlay->closeSidebar();
    database->dbQueue()->write([&](auto& db) { database->gemRepository().sync(db, {{"aaaaaaaaaaaa", "Writer"}}); });
    database->gemRepository().togglePin("aaaaaaaaaaaa");
    NotificationCenter::defaultCenter().post(notifications::webContentDidSync);
    EXPECT_EQ(sidebar->gemRowTitles(), std::vector<std::string>{"Writer"});
}

TEST_F(SidebarViewTest, AFailedGemSyncTheUserAskedForSaysWhyInAToast) {
    // The sidebar's page has no web view: the button writes one error line and starts nothing.
    model->setWebViewStore(store);
    testing::LogCapture::clear();
    sidebar->syncGems();
    EXPECT_EQ(testing::LogCapture::count("[SharedCommandActions] Cannot sync gems: WebView is nil"), 1);
    EXPECT_TRUE(toasts->toasts().empty());

    // A sync that cannot read its page fails with its reason in the surface's toast.
    auto callbacks = SidebarView::forPage(
        commands, [this] { return store; }, database, toasts, [] {}, [] {});
    callbacks.onSyncGems(store);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !toasts->toasts().empty(); }, 5s));
    EXPECT_EQ(toasts->toasts().front().title, "Sync failed: There is no page to read the gems from.");
}

TEST_F(SidebarViewTest, TheOverlayClosesOnALongOrFastDragAndOnAClickOnTheDimming) {
    overlay->openSidebar();
    EXPECT_EQ(overlay->panelOffset(), 0);
    // On an open panel, a drag to the right is clamped to 0.
    overlay->handleDragChanged(60);  // to the right: stays in place
    EXPECT_EQ(overlay->sidebarDragOffset(), 0);
    overlay->handleDragChanged(-100);
    // A -100 drag at zero speed is short of the closing distance, which SidebarDragTest shows as
    // -128 still springing back, so the panel returns to 0.
    overlay->handleDragEnded(0);
    EXPECT_TRUE(overlay->isSidebarVisible());
    EXPECT_EQ(overlay->panelOffset(), 0);
    overlay->handleDragChanged(-40);
    // A short -40 drag flicked at -600 pt/s closes the panel, leaving it at -320, the hidden
    // position.
    overlay->handleDragEnded(-600);
    EXPECT_FALSE(overlay->isSidebarVisible());
    EXPECT_EQ(overlay->panelOffset(), -320);

    // toggleSidebarAction returns a callable, which is invoked at once to reopen the sidebar.
    overlay->toggleSidebarAction()();
    ASSERT_TRUE(overlay->isSidebarVisible());
    // The dimming takes the click only while the sidebar is open, and closes it a turn later.
    auto* dimming = overlay->get_first_child();
    while (dimming && !dimming->has_css_class("tavrin-sidebar-dimming")) dimming = dimming->get_next_sibling();
    ASSERT_NE(dimming, nullptr);
    EXPECT_TRUE(dimming->get_can_target());
    overlay->closeSidebar();
    // Once closed, the dimming no longer takes clicks, so the page under it gets them.
    EXPECT_FALSE(dimming->get_can_target());
}

}  // namespace
}  // namespace tavrin

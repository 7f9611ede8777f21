/*
 * Integration tests of a main window's content. They cover footer actions that add and close
 * panels, the screenshot action, saving and opening workspaces, footer sheets and the command
 * palette, the sidebar overlay, profile-bound windows, and the split panel container's widths and
 * accessible names. Pages load from a local fixture server with up to 30 s of patience. Each test
 * runs in temporary XDG directories, with shared profiles and cached databases reset before and
 * after. services() supplies a window's dependencies with stubbed command actions and a capture
 * that counts calls, and openMainWindow hosts a WindowContentView for the active profile in a
 * 1024×768 window.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <webkit/webkit.h>

#include "support/AccessibleState.hpp"
#include "support/LogCapture.hpp"
#include "app/WorkspaceLauncher.hpp"
#include "ui/FooterActionsView.hpp"
#include "bridge/ScreenshotManager.hpp"
#include "bridge/SharedCommandActions.hpp"
#include "bridge/WebViewStore.hpp"
#include "storage/AppSetup.hpp"
#include "bridge/ScreenshotCapture.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"
#include "windows/SidebarViewModel.hpp"
#include "windows/SplitPanelViewModel.hpp"
#include "windows/views/MainWindowFooterView.hpp"
#include "windows/views/ProfileBoundWindow.hpp"
#include "windows/views/SidebarOverlayModifier.hpp"
#include "windows/views/SidebarView.hpp"
#include "windows/views/SplitPanelContainerView.hpp"
#include "windows/views/WindowContentView.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::runMainLoopUntil;
// WebKit page loads can be slow, so waits on them allow up to 30 seconds.
constexpr auto patience = std::chrono::seconds(30);

// A page counts as loaded once its web view has a non-empty URI and is no longer loading. A
// missing store or web view counts as not loaded.
bool pageLoaded(const std::shared_ptr<WebViewStore>& store) {
    if (!store || !store->webView()) return false;
    const char* uri = webkit_web_view_get_uri(store->webView());
    return uri && *uri && !webkit_web_view_is_loading(store->webView());
}

// Counts captures and answers "cancelled" on a later turn, so nothing is pasted.
class CountingCapture : public ScreenshotCapture {
public:
    explicit CountingCapture(int& captures) : captures_(captures) {}
    void capture(Completion done) override {
        ++captures_;
        MainQueue::async([done] { done(Outcome::cancelled, ""); });
    }

private:
    // Refers to a counter owned by the test or fixture, which must outlive the capture.
    int& captures_;
};

class WindowContentViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::resetSharedProfiles();
        DatabaseManager::removeAllCachedForTesting();
    }
    void TearDown() override {
        // Every toplevel is closed or hidden, so windows opened by one test do not linger into the
        // next.
        for (auto* toplevel : Gtk::Window::list_toplevels()) {
            // The program's own windows are freed by closing them.
            if (dynamic_cast<ProfileBoundWindow*>(toplevel)) {
                toplevel->close();
            } else {
                toplevel->hide();
            }
        }
        // Lets the closes and hides settle before the cached databases and profiles are reset.
        testing::runMainLoopFor(50ms);
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    // What the application gives a window; the screenshot tool's capture answers at once.
    WindowServices services() {
        SharedCommandActions::Services commands;
        // Opening a workspace window does nothing here, and bookmark removal is always declined.
        commands.openWorkspaceWindow = [](const Workspace&, const std::string&) {};
        commands.confirmBookmarkRemoval = [](const BookmarkedChat&, const std::shared_ptr<WebViewStore>&,
                                             std::function<void(bool)> answer) { answer(false); };
        WindowServices window;
        window.commands = std::make_shared<const SharedCommandActions>(std::move(commands));
        window.profiles = &testing::sharedProfiles();
        // The exporter factory is empty, since no test exports.
        window.makeExporterFactory = [](std::function<Gtk::Window*()>) { return ConversationExporter::Factory{}; };
        // A test may set makeCapture before opening its window. Otherwise every capture counts
        // into otherCaptures.
        window.makeScreenshotCapture = [this]() -> std::unique_ptr<ScreenshotCapture> {
            if (makeCapture) return makeCapture();
            return std::make_unique<CountingCapture>(otherCaptures);
        };
        return window;
    }

    // A main window of the active profile, as the main window group makes it.
    WindowContentView& openMainWindow() {
        auto setup = std::make_shared<AppSetup>(
            testing::activeProfileDatabase());
        // The managed view belongs to the window once it is set as its child. The raw pointer is
        // kept so tests can reach it.
        content = Gtk::make_managed<WindowContentView>(services(), setup, testing::sharedProfiles().activeProfileId());
        window.set_default_size(1024, 768);
        window.set_child(*content);
        window.present();
        return *content;
    }

    testing::TempXdg home;
    testing::FixtureServer server;
    testing::LogCapture logs;
    Gtk::Window window;
    WindowContentView* content = nullptr;
    // Counts captures made through the default capture, when a test sets no makeCapture.
    int otherCaptures = 0;
    std::function<std::unique_ptr<ScreenshotCapture>()> makeCapture;
};

TEST_F(WindowContentViewTest, FooterActionsAddAndClosePanelsAndTheLastCloseClosesTheWindow) {
    auto& view = openMainWindow();
    auto model = view.splitPanelViewModel();
    // The first panel must finish loading the fixture root before its URI is checked.
    ASSERT_TRUE(runMainLoopUntil([&] { return pageLoaded(model->focusedPanel()); }, patience));
    EXPECT_EQ(std::string(webkit_web_view_get_uri(model->focusedPanel()->webView())), testing::FixtureServer::url("/"));
    // With a single panel, both the count label and the panel's close button are hidden.
    EXPECT_FALSE(view.footer().panelCountLabel().get_visible());
    EXPECT_FALSE(view.container().closeButton(0)->get_visible());

    // The footer's add-panel button starts the window's "new-tab" action.
    auto* bar = view.footer().actionsBar();
    ASSERT_NE(bar, nullptr);
    g_signal_emit_by_name(bar->button(FooterActionsView::Button::addPanel)->gobj(), "clicked");
    // The add happens on a later turn, so the test waits for the second panel.
    ASSERT_TRUE(runMainLoopUntil([&] { return model->panels().size() == 2; }));
    // The new panel opens on the page the focused one shows.
    ASSERT_TRUE(runMainLoopUntil([&] { return pageLoaded(model->panels()[1].webViewStore); }, patience));
    EXPECT_EQ(view.footer().panelCountLabel().get_text(), "2 panels");
    EXPECT_TRUE(view.footer().panelCountLabel().get_visible());
    ASSERT_NE(view.container().closeButton(1), nullptr);
    EXPECT_TRUE(view.container().closeButton(1)->get_visible());
    EXPECT_EQ(view.container().closeButton(1)->get_tooltip_text(), "Close panel (Ctrl+W)");
    // Focus stays on the first panel after the add, so only that panel shows a focus ring.
    EXPECT_TRUE(view.container().isFocusRingVisible(0));
    EXPECT_FALSE(view.container().isFocusRingVisible(1));

    int closeRequests = 0;
    // Connected to run before the default handler. Returning false lets the close proceed, while
    // the counter records each request.
    window.signal_close_request().connect(
        [&]() {
            ++closeRequests;
            return false;
        },
        false);
    // With two panels, close-panel removes one panel without asking the window to close.
    view.activate_action("win.close-panel");
    ASSERT_TRUE(runMainLoopUntil([&] { return model->panels().size() == 1; }));
    EXPECT_EQ(closeRequests, 0);
    view.activate_action("win.close-panel");
    // On the last panel, close-panel asks the window to close instead, and the request arrives
    // before the call returns.
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(WindowContentViewTest, ScreenshotKeyUsesTheWindowsOwnToolOnItsFocusedPanel) {
    int captures = 0;
    // Set before the window opens, so services() hands this window the counting capture.
    makeCapture = [&captures] { return std::make_unique<CountingCapture>(captures); };

    auto& view = openMainWindow();
    auto model = view.splitPanelViewModel();
    ASSERT_TRUE(runMainLoopUntil([&] { return pageLoaded(model->focusedPanel()); }, patience));
    g_signal_emit_by_name(view.footer().actionsBar()->button(FooterActionsView::Button::screenshot)->gobj(),
                          "clicked");
    // The capture is started during the click itself, so the count is checked without running the
    // loop.
    EXPECT_EQ(captures, 1);
    ASSERT_NE(view.screenshotManager(), nullptr);
    // The screenshot manager works on the focused panel's store.
    EXPECT_EQ(view.screenshotManager()->webViewStore, model->focusedPanel());
    // The window hid for the capture and comes back once it is over.
    EXPECT_TRUE(runMainLoopUntil([&] { return window.get_visible(); }, patience));
}

TEST_F(WindowContentViewTest, SavingAWorkspaceStoresThePanelsLiveAddressesUnderTheTrimmedName) {
    auto& view = openMainWindow();
    auto model = view.splitPanelViewModel();
    ASSERT_TRUE(runMainLoopUntil([&] { return pageLoaded(model->focusedPanel()); }, patience));
    auto& repository = view.databaseManager()->workspaceRepository();

    view.footer().showSaveSheet();
    // Leading spaces and the trailing space and newline are trimmed, so the name is stored as
    // "Work".
    view.footer().setNewWorkspaceName("  Work \n");
    view.footer().saveWorkspace();
    auto saved = repository.fetchAll();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Work");
    // The saved URLs are the panels' live addresses, here the single panel on the fixture root.
    EXPECT_EQ(saved[0].urls, std::vector<std::string>{testing::FixtureServer::url("/")});
    EXPECT_FALSE(saved[0].isPinned);
    // A successful save clears the entered name and closes the sheet.
    EXPECT_EQ(view.footer().newWorkspaceName(), "");
    EXPECT_FALSE(view.footer().isShowingSaveSheet());

    // A taken name stores nothing and keeps the sheet open with the name and the reason.
    view.footer().showSaveSheet();
    view.footer().setNewWorkspaceName("Work");
    view.footer().saveWorkspace();
    EXPECT_EQ(repository.fetchAll().size(), 1u);
    EXPECT_TRUE(logs.containsText("Failed to save workspace: "));
    // The name is kept so the user can edit it after the error.
    EXPECT_EQ(view.footer().newWorkspaceName(), "Work");
    EXPECT_TRUE(view.footer().isShowingSaveSheet());
    EXPECT_EQ(view.footer().saveProblem(), "A workspace named \"Work\" already exists. Choose another name.");

    // Another name then saves and closes the sheet.
    view.footer().setNewWorkspaceName("Research");
    view.footer().saveWorkspace();
    EXPECT_EQ(repository.fetchAll().size(), 2u);
    EXPECT_FALSE(view.footer().isShowingSaveSheet());
    EXPECT_EQ(view.footer().saveProblem(), "");
}

TEST_F(WindowContentViewTest, FooterSheetsAndThePaletteOpenAndWorkInTheWindowsProfile) {
    // A window of the second profile, while the default one is active.
    testing::sharedProfiles().createProfile("Work", "briefcase.fill");
    const auto work = testing::sharedProfiles().profiles().back();
    ASSERT_EQ(work.name, "Work");
    Workspace trip;
    trip.name = "Trip";
    trip.urls = {testing::FixtureServer::url("/"), testing::FixtureServer::url("/app/1")};
    // The workspace is saved into Work's database only, so listing it shows that the window reads
    // its own profile's data and not the active one's.
    DatabaseManager::forProfile(testing::sharedProfiles(), work.id)->workspaceRepository().save(trip);
    auto setup = std::make_shared<AppSetup>(DatabaseManager::forProfile(testing::sharedProfiles(), work.id));
    content = Gtk::make_managed<WindowContentView>(services(), setup, work.id);
    window.set_default_size(1024, 768);
    window.set_child(*content);
    window.present();
    auto& footer = content->footer();
    auto* bar = footer.actionsBar();

    // Each sheet button of the footer opens its sheet.
    const std::vector<std::pair<FooterActionsView::Button, const char*>> sheets = {
        {FooterActionsView::Button::shortcuts, "shortcuts"},
        {FooterActionsView::Button::slashCommands, "slashCommands"},
        {FooterActionsView::Button::workspaces, "workspaces"},
    };
    for (const auto& [button, name] : sheets) {
        g_signal_emit_by_name(bar->button(button)->gobj(), "clicked");
        // sheet(name) returns the opened sheet, or nullptr when none is open.
        ASSERT_NE(footer.sheet(name), nullptr) << name;
        EXPECT_TRUE(footer.sheet(name)->get_visible()) << name;
    }

    // The workspaces sheet lists the window profile's workspace and opens it in this window.
    auto* list = footer.sheet("workspaces");
    Gtk::Button* open = nullptr;
    // Depth-first search for the first button whose tooltip is "Open Workspace"; the child loop
    // stops once one is found.
    std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& widget) {
        if (auto* button = dynamic_cast<Gtk::Button*>(&widget);
            button && button->get_tooltip_text() == "Open Workspace") {
            open = button;
        }
        for (auto* child = widget.get_first_child(); child && !open; child = child->get_next_sibling()) find(*child);
    };
    find(*list);
    ASSERT_NE(open, nullptr);
    g_signal_emit_by_name(open->gobj(), "clicked");
    // Opening the workspace replaces the panels with its two URLs, so panel 1 must show the
    // second.
    ASSERT_TRUE(runMainLoopUntil([&] { return content->splitPanelViewModel()->panels().size() == 2; }));
    EXPECT_EQ(content->splitPanelViewModel()->panels()[1].url, trip.urls[1]);
    // Opening a workspace closes the sheet, after which sheet() returns nullptr.
    EXPECT_EQ(footer.sheet("workspaces"), nullptr);

    // Ctrl+K's action toggles the palette over the panels.
    content->activate_action("win.command-palette");
    // Each activation flips the palette, so a second one hides it again.
    ASSERT_TRUE(content->isPaletteVisible());
    content->activate_action("win.command-palette");
    EXPECT_FALSE(content->isPaletteVisible());
}

TEST_F(WindowContentViewTest, SidebarTogglesFromInsideTheWindowAndShowsTheProfilesLists) {
    auto& view = openMainWindow();
    auto database = view.databaseManager();
    // Writes two gems inside a write transaction, then pins the first. The sidebar should list
    // only the pinned one.
    database->dbQueue()->write([&](auto& db) {
        database->gemRepository().sync(db, {{"aaaaaaaaaaaa", "Pinned gem"}, {"bbbbbbbbbbbb", "Other gem"}});
    });
    database->gemRepository().togglePin("aaaaaaaaaaaa");

    EXPECT_FALSE(view.sidebarOverlay().isSidebarVisible());
    // The footer's Ctrl+B and the page's sidebar button reach the overlay through the widget tree.
    view.footer().activate_action(ToggleSidebarAction::detailedActionName);
    EXPECT_TRUE(view.sidebarOverlay().isSidebarVisible());
    auto* sidebar = dynamic_cast<SidebarView*>(view.sidebarOverlay().sidebar());
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->gemRowTitles(), std::vector<std::string>{"Pinned gem"});

    BookmarkedChat bookmark;
    bookmark.conversationId = "c1";
    bookmark.title = "Saved chat";
    bookmark.url = "/app/c1";
    bookmark.dateBookmarked = DatabaseDate::now();
    database->bookmarkedChatRepository().insert(bookmark);
    // The sidebar's bookmark list is checked right after the post, without running the loop, so it
    // must have reloaded during the post.
    NotificationCenter::defaultCenter().post(notifications::bookmarksDidChange);
    EXPECT_EQ(sidebar->bookmarkRowTitles(), std::vector<std::string>{"Saved chat"});

    // toggleSidebarAction returns a callable for the overlay above the given widget. Calling it
    // hides the sidebar again.
    SidebarOverlayModifier::toggleSidebarAction(view.footer())();
    EXPECT_FALSE(view.sidebarOverlay().isSidebarVisible());
    // Outside any sidebar the action does nothing.
    Gtk::Window other;
    SidebarOverlayModifier::toggleSidebarAction(other)();
}

TEST_F(WindowContentViewTest, ProfileWindowsUseTheirOwnProfileAndCloseWithIt) {
    auto& profiles = testing::sharedProfiles();
    profiles.createProfile("Work", "briefcase.fill");
    const std::string workId = profiles.profiles().back().id;
    const std::string defaultId = profiles.defaultProfile().id;

    Workspace workspace;
    workspace.name = "Gemini";
    workspace.urls = {testing::FixtureServer::url("/")};
    auto* work = WorkspaceLauncher::openWindow(services(), workspace, workId, "Gemini");
    auto* plain = WorkspaceLauncher::openWindow(services(), workspace, defaultId, "Gemini");
    // A window of a profile other than the default gets the profile's name after an em dash, while
    // the default profile's window keeps the plain title.
    EXPECT_EQ(work->get_title(), "Gemini \u2014 Work");
    EXPECT_EQ(plain->get_title(), "Gemini");
    EXPECT_EQ(work->profileId(), workId);

    auto* launcher = dynamic_cast<WorkspaceLauncher*>(work->get_child());
    ASSERT_NE(launcher, nullptr);
    // Not the active profile's database: gems read through Work's pages stay in Work's table.
    EXPECT_EQ(launcher->appSetup()->databaseManager()->profileId(), workId);
    EXPECT_EQ(launcher->content().databaseManager()->profileId(), workId);
    EXPECT_EQ(launcher->content().splitPanelViewModel()->profileId(), workId);
    // Opening a window of Work does not change the active profile.
    EXPECT_EQ(profiles.activeProfileId(), defaultId);
    // Its footer's menu of the other profiles is called in words, each profile by its name.
    auto* menu = launcher->content().footer().profileMenu().get_popover();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(testing::readsAs(*menu, "Profiles"));
    // Collects the buttons inside the popover; the first must read as the default profile's name.
    const auto items = testing::widgetsUnder(*menu, [](Gtk::Widget& w) { return GTK_IS_BUTTON(w.gobj()); });
    ASSERT_FALSE(items.empty());
    EXPECT_TRUE(testing::readsAs(*items.front(), "Default"));

    // Counts the visible profile-bound windows that belong to one profile.
    auto openWindowsOf = [](const std::string& profileId) {
        int count = 0;
        for (auto* toplevel : Gtk::Window::list_toplevels()) {
            auto* bound = dynamic_cast<ProfileBoundWindow*>(toplevel);
            if (bound && bound->profileId() == profileId && bound->get_visible()) ++count;
        }
        return count;
    };
    EXPECT_EQ(openWindowsOf(workId), 1);
    // Deleting Work with closeWindows as its deletion service closes Work's windows and leaves the
    // default profile's window open.
    profiles.deleteProfile(workId, {&ProfileBoundWindow::closeWindows, {}});
    EXPECT_EQ(openWindowsOf(workId), 0);
    EXPECT_EQ(openWindowsOf(defaultId), 1);
}

TEST_F(WindowContentViewTest, AHiddenWindowStaysAndAClosedOneIsFreed) {
    auto isListed = [](Gtk::Window* window) {
        auto toplevels = Gtk::Window::list_toplevels();
        return std::find(toplevels.begin(), toplevels.end(), window) != toplevels.end();
    };
    auto* window = ProfileBoundWindow::open(testing::sharedProfiles(), testing::sharedProfiles().activeProfileId(),
                                            "Tavrin", *Gtk::make_managed<Gtk::Label>("page"));
    // A screenshot steps the window aside and brings it back: the same window, whole.
    window->set_visible(false);
    testing::runMainLoopFor(100ms);
    // Hiding the window keeps it among the toplevels.
    ASSERT_TRUE(isListed(window));
    window->set_visible(true);
    window->present();
    testing::runMainLoopFor(100ms);
    ASSERT_TRUE(isListed(window));
    EXPECT_TRUE(window->get_visible());
    EXPECT_NE(dynamic_cast<Gtk::Label*>(window->get_child()), nullptr);

    window->close();
    // Closing removes the window from the toplevels on a later turn.
    EXPECT_TRUE(runMainLoopUntil([&] { return !isListed(window); }, patience));
}

TEST_F(WindowContentViewTest, DividerDragsMoveWidthBetweenNeighboursAndKeepTheMinimum) {
    // Only makeStore is set. The other handles stay empty, since this test drives widths and close
    // buttons only.
    SplitPanelViewModel::PageHandles handles;
    handles.makeStore = [](const std::shared_ptr<ToastManager>&) { return WebViewStore::create(); };
    auto model = SplitPanelViewModel::makeInitialPanelModel(WebViewStore::create(), nullptr,
                                                            testing::sharedProfiles().activeProfileId(), handles);
    model->addPanel(nullptr);
    ASSERT_TRUE(runMainLoopUntil([&] { return model->panels().size() == 2; }));
    // The divider is 8 pixels wide, so a 648-pixel window splits evenly into two panels: 2 × 320 +
    // 8.
    auto* container = Gtk::make_managed<SplitPanelContainerView>(model, testing::sharedProfiles(), 8);
    window.set_default_size(648, 400);
    window.set_child(*container);
    window.present();
    ASSERT_TRUE(runMainLoopUntil([&] { return container->panelWidths().size() == 2; }));
    EXPECT_EQ(container->panelWidths(), (std::vector<double>{320, 320}));

    struct Step {
        double delta;
        double left;
        double right;
    };
    // The left side clamped, a free move, the right side clamped, a move landing exactly on 300.
    for (const auto& step : std::vector<Step>{{-50, 300, 340}, {30, 330, 310}, {20, 340, 300}, {-40, 300, 340}}) {
        // Steps from {320, 320}: −50 would leave 270, so the left clamps to 300 and the right
        // takes 340, keeping the sum at 640. +30 gives 330 and 310. +20 lands the right exactly on
        // 300. −40 lands the left exactly on 300.
        container->resizePanels(0, step.delta);
        EXPECT_EQ(container->panelWidths(), (std::vector<double>{step.left, step.right})) << step.delta;
    }
    // Index 1 is the last panel and has no right neighbour, so the widths stay as they are.
    container->resizePanels(1, 10);
    EXPECT_EQ(container->panelWidths(), (std::vector<double>{300, 340}));

    // The close button of the unfocused panel closes that panel; the equal split returns.
    const std::string keep = model->panels()[0].id;
    // This clicks the close button of panel 1, which is not the focused panel, so panel 0 must
    // survive.
    g_signal_emit_by_name(container->closeButton(1)->gobj(), "clicked");
    ASSERT_TRUE(runMainLoopUntil([&] { return model->panels().size() == 1; }));
    EXPECT_EQ(model->panels()[0].id, keep);
    // The lone remaining panel takes the window's whole 648-pixel width.
    EXPECT_EQ(container->panelWidths(), (std::vector<double>{648}));
}

// Each panel and its close button say which panel they are ("Gemini page 2 of 3"), renumbered
// as panels are added and closed; a lone panel is "Gemini page".
TEST_F(WindowContentViewTest, EachPanelAndItsCloseButtonSayWhichPanelTheyAre) {
    SplitPanelViewModel::PageHandles handles;
    handles.makeStore = [](const std::shared_ptr<ToastManager>&) { return WebViewStore::create(); };
    auto model = SplitPanelViewModel::makeInitialPanelModel(WebViewStore::create(), nullptr,
                                                            testing::sharedProfiles().activeProfileId(), handles);
    auto* container = Gtk::make_managed<SplitPanelContainerView>(model, testing::sharedProfiles(), 8);
    window.set_default_size(1000, 400);
    window.set_child(*container);
    window.present();
    // For each expected name, checks the panel's and its close button's accessible text, and
    // checks that no panel exists past the end of the list.
    const auto readRightly = [&](const std::vector<std::string>& pages) {
        for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
            EXPECT_TRUE(testing::readsAs(*container->panelContent(i), pages[static_cast<size_t>(i)])) << i;
            EXPECT_TRUE(testing::readsAs(*container->closeButton(i), "Close " + pages[static_cast<size_t>(i)])) << i;
            // The tooltip a sighted user sees stays as it was.
            EXPECT_EQ(container->closeButton(i)->get_tooltip_text(), SplitPanelContainerView::closeButtonTooltip);
        }
        EXPECT_EQ(container->panelContent(static_cast<int>(pages.size())), nullptr);
    };
    readRightly({"Gemini page"});

    model->addPanel(nullptr);
    // Waits for the container to build the new panel's widget before reading its name.
    ASSERT_TRUE(runMainLoopUntil([&] { return container->panelContent(1) != nullptr; }));
    readRightly({"Gemini page 1 of 2", "Gemini page 2 of 2"});
    model->addPanel(nullptr);
    ASSERT_TRUE(runMainLoopUntil([&] { return container->panelContent(2) != nullptr; }));
    readRightly({"Gemini page 1 of 3", "Gemini page 2 of 3", "Gemini page 3 of 3"});

    // Closing the first renumbers the others.
    auto* second = container->panelContent(1);
    g_signal_emit_by_name(container->closeButton(0)->gobj(), "clicked");
    ASSERT_TRUE(runMainLoopUntil([&] { return container->panelContent(2) == nullptr; }));
    EXPECT_EQ(container->panelContent(0), second);
    readRightly({"Gemini page 1 of 2", "Gemini page 2 of 2"});
    // Removing a panel through the model updates the container as well.
    model->removePanel(1);
    ASSERT_TRUE(runMainLoopUntil([&] { return container->panelContent(1) == nullptr; }));
    readRightly({"Gemini page"});
}

}  // namespace
}  // namespace tavrin

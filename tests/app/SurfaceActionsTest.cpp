/*
 * Builds a menu-bar popover and a main window's content with stub services and a recording
 * presentation, then checks that every shortcut, footer button, palette entry and tray entry names
 * an action carried by that surface's action group or by the application. A second test presses
 * buttons and activates actions to see them reach the surface's own handlers, counted in the
 * fixture's fields. A third checks that SurfaceActions::build throws std::invalid_argument when a
 * surface's handlers are incomplete. SetUp installs the accelerators on a fresh application before
 * either surface exists, so accelerator lookups in the tests see them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <gtkmm/application.h>
#include <gtkmm/window.h>

#include "app/MenuBarContextMenu.hpp"
#include "app/views/MenuBarFooterView.hpp"
#include "app/views/MenuBarLayout.hpp"
#include "bridge/SharedCommandActions.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/CommandPaletteViewModel.hpp"
#include "settings/ActionNames.hpp"
#include "settings/AppShortcuts.hpp"
#include "storage/AppSetup.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/ToastManager.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"
#include "ui/FooterActionsView.hpp"
#include "ui/SurfaceActions.hpp"
#include "windows/SplitPanelViewModel.hpp"
#include "windows/views/MainWindowFooterView.hpp"
#include "windows/views/ProfileBoundWindow.hpp"
#include "windows/views/WindowContentView.hpp"

namespace tavrin {
namespace {

using Surface = PresentationContext;
using B = FooterActionsView::Button;

// "win.focus-panel(0)" -> {"win", "focus-panel"}.
std::pair<std::string, std::string> split(const std::string& detailed) {
    // Takes the target off first, then cuts at the first dot: "app.settings('bookmarks')" gives
    // name "app.settings" and so {"app", "settings"}. Without a dot, find gives npos, npos + 1
    // wraps to 0, and both halves are the whole name.
    Glib::ustring name;
    Glib::VariantBase target;
    Gio::Action::parse_detailed_name_variant(detailed, name, target);
    const auto dot = name.find('.');
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// Where each in-app shortcut works: the popover, the main windows, or both.
struct Reach {
    // True when the popover's action group must carry the shortcut's action; window is the same
    // for a main window.
    bool menuBar;
    bool window;
};
// Keyed by the shortcut's title; the function-local static is built once, on the first call.
const std::map<std::string, Reach>& shortcutReach() {
    static const std::map<std::string, Reach> table = {
        {"Quit", {true, true}},           {"Pin Window", {true, false}},       {"New Window", {true, true}},
        {"Command Palette", {true, true}}, {"Reload", {true, true}},           {"Switch Model", {true, true}},
        {"New Tab", {false, true}},        {"Close Panel", {false, true}},     {"Close All Panels", {false, true}},
        {"Screenshot", {true, true}},      {"Toggle WebView Menu", {true, true}}, {"Show Hotkeys", {true, true}},
        {"Toggle Bookmark", {true, true}}, {"Export Conversation", {true, true}}, {"Fullscreen", {true, true}},
        {"Toggle Sidebar", {true, true}},  {"Switch Profile", {true, true}},
    };
    return table;
}
Reach reachOf(const std::string& title) {
    // Titles beginning with these words are matched by prefix rather than listed one by one in the
    // table.
    if (title.rfind("Focus Panel", 0) == 0) return {false, true};
    if (title.rfind("Open Gem/Bookmark", 0) == 0) return {true, true};
    // at() throws std::out_of_range for a title missing from the table, so a new shortcut fails
    // the test until its reach is listed here.
    return shortcutReach().at(title);
}

// Each test gets one popover and one main-window content, each parented to its own top-level
// window; the counters and paletteVisible record what the presentation closures were asked to do.
class SurfaceActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared profiles and cached databases are cleared before anything is built, so no state
        // from an earlier test leaks in.
        testing::resetSharedProfiles();
        DatabaseManager::removeAllCachedForTesting();
        // NON_UNIQUE keeps each test's application from trying to be the single running instance
        // under the same id.
        application = Gtk::Application::create("org.tavrin.SurfaceActionsTest", Gio::Application::Flags::NON_UNIQUE);
        // Must run before the surfaces are built and before any test reads get_accels_for_action.
        SurfaceActions::installAccelerators(*application);

        SharedCommandActions::Services commands;
        commands.openWorkspaceWindow = [](const Workspace&, const std::string&) {};
        // Answers false at once, so no bookmark removal is ever confirmed in these tests.
        commands.confirmBookmarkRemoval = [](const BookmarkedChat&, const std::shared_ptr<WebViewStore>&,
                                             std::function<void(bool)> answer) { answer(false); };
        services.commands = std::make_shared<const SharedCommandActions>(std::move(commands));
        services.profiles = &testing::sharedProfiles();
        services.makeExporterFactory = [](std::function<Gtk::Window*()>) { return ConversationExporter::Factory{}; };
        // No capture object; the popover's screenshot press is observed through the callback
        // passed below instead.
        services.makeScreenshotCapture = []() -> std::unique_ptr<ScreenshotCapture> { return nullptr; };

        presentation.isCommandPaletteVisible = [this] { return paletteVisible; };
        // Emitting after the flag changes lets every observer registered through
        // observeCommandPalette read the new value.
        presentation.setCommandPaletteVisible = [this](bool visible) {
            paletteVisible = visible;
            paletteChanged.emit();
        };
        presentation.observeCommandPalette = [this](std::function<void()> changed) {
            // The returned connection lets the surface disconnect its observer.
            return paletteChanged.connect(std::move(changed));
        };
        presentation.close = [this] { ++closes; };
        presentation.togglePinned = [this] { ++pinToggles; };

        auto setup = std::make_shared<AppSetup>(
            testing::activeProfileDatabase());
        // The lambda is the popover's screenshot callback; the press test expects it to raise
        // screenshots to 1.
        popover = Gtk::make_managed<MenuBarLayout>(services, presentation, FooterActionsView::Environment{},
                                                   [this] { ++screenshots; }, WebViewStore::create(), setup, nullptr,
                                                   std::nullopt, std::make_shared<ToastManager>());
        // Parenting hands ownership of the managed widget to the window; the raw pointers stay
        // valid until TearDown unsets the children.
        popoverWindow.set_child(*popover);
        window = Gtk::make_managed<WindowContentView>(services, setup, testing::sharedProfiles().activeProfileId());
        mainWindow.set_child(*window);
    }
    // The children are unset and every top-level hidden before the main loop runs briefly, so
    // pending work finishes before the caches and profiles are cleared.
    void TearDown() override {
        popoverWindow.unset_child();
        mainWindow.unset_child();
        for (auto* toplevel : Gtk::Window::list_toplevels()) toplevel->hide();
        testing::runMainLoopFor(std::chrono::milliseconds(50));
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    // Whether `detailed` names an action the surface carries, or one the application carries.
    bool reaches(const Glib::RefPtr<Gio::SimpleActionGroup>& group, const std::string& detailed) {
        // For "win.focus-panel(0)" this gives {"win", "focus-panel"}; the target plays no part.
        const auto [prefix, name] = split(detailed);
        // Application actions are looked up in the ActionNames::applicationWide list, not in the
        // group.
        if (prefix == "app") {
            return std::find(ActionNames::applicationWide.begin(), ActionNames::applicationWide.end(), name) !=
                   ActionNames::applicationWide.end();
        }
        // Any prefix other than "app" or "win" counts as not reached.
        return prefix == "win" && group->has_action(name);
    }

    // Declared first, so they are constructed before and destroyed after every other member.
    testing::TempXdg home;
    testing::FixtureServer server;
    Glib::RefPtr<Gtk::Application> application;
    WindowServices services;
    MenuBarPresentation presentation;
    bool paletteVisible = false;
    sigc::signal<void()> paletteChanged;
    int closes = 0;
    int pinToggles = 0;
    int screenshots = 0;
    Gtk::Window popoverWindow;
    Gtk::Window mainWindow;
    MenuBarLayout* popover = nullptr;
    WindowContentView* window = nullptr;
};

// One table: every shortcut's key is the application's accelerator for its action, and each
// surface carries exactly the actions of the shortcuts that work there; every footer button,
// palette entry and tray entry starts an action that the surface or the application carries.
TEST_F(SurfaceActionsTest, KeysButtonsPaletteAndTrayStartTheSameNamedActions) {
    const std::pair<Surface, Glib::RefPtr<Gio::SimpleActionGroup>> surfaces[] = {
        {Surface::menuBar, popover->actions()}, {Surface::window, window->actions()}};

    // The same key, however GTK spells the accelerator back.
    const auto sameKey = [](const std::vector<Glib::ustring>& accels, const std::string& expected) {
        // Exactly one accelerator is required; a second binding for the action fails the check.
        if (accels.size() != 1) return false;
        guint key = 0, wanted = 0;
        GdkModifierType mods{}, wantedMods{};
        // Parsing both strings compares keyval and modifier mask, so different spellings of the
        // same keys compare equal.
        return gtk_accelerator_parse(accels.front().c_str(), &key, &mods) &&
               gtk_accelerator_parse(expected.c_str(), &wanted, &wantedMods) && key == wanted && mods == wantedMods;
    };
    for (const auto& entry : AppShortcuts::entries()) {
        const std::string action(entry.action);
        EXPECT_TRUE(sameKey(application->get_accels_for_action(action), entry.shortcut.accelerator())) << entry.title;
        const auto reach = reachOf(std::string(entry.title));
        for (const auto& [surface, group] : surfaces) {
            // Each shortcut is checked on both surfaces, both where it must be carried and where
            // it must be absent.
            const bool expected = surface == Surface::menuBar ? reach.menuBar : reach.window;
            EXPECT_EQ(reaches(group, action), expected) << entry.title << " on the "
                                                       << (surface == Surface::menuBar ? "popover" : "window");
        }
    }
    // The settings action is outside AppShortcuts::entries() and is checked by its own key.
    EXPECT_TRUE(sameKey(application->get_accels_for_action(std::string(AppShortcuts::settingsAction)),
                        "<Control>comma"));

    // Each surface carries its whole set, nothing more.
    for (const auto& [surface, group] : surfaces) {
        // Both lists are sorted before comparing, so only the set of names matters: an extra or a
        // missing action on either surface fails.
        auto names = group->list_actions();
        std::sort(names.begin(), names.end());
        auto expected = SurfaceActions::names(surface);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), expected);
    }

    // The footer buttons of both surfaces.
    const std::pair<FooterActionsView*, Glib::RefPtr<Gio::SimpleActionGroup>> bars[] = {
        {&popover->footer().actionsBar(), popover->actions()}, {window->footer().actionsBar(), window->actions()}};
    for (const auto& [bar, group] : bars) {
        for (auto which : {B::settings, B::quit, B::shortcuts, B::slashCommands, B::workspaces, B::exportConversation,
                           B::saveWorkspace, B::screenshot, B::pin, B::newWindow, B::addPanel}) {
            auto* button = bar->button(which);
            // A button missing from a surface's bar is skipped, not failed.
            if (!button) continue;
            // Rebuilding prefix.name drops any target, so the button must carry the plain action
            // name without one.
            EXPECT_EQ(split(FooterActionsView::actionOf(which)).first + "." +
                          split(FooterActionsView::actionOf(which)).second,
                      std::string(button->get_action_name()));
            EXPECT_TRUE(reaches(group, FooterActionsView::actionOf(which))) << FooterActionsView::actionOf(which);
        }
    }
    // The main window's settings button is separate from its actions bar and is checked on its
    // own.
    EXPECT_EQ(std::string(window->footer().settingsButton().get_action_name()), "app.settings");

    // The palette's entries without a record.
    for (const auto& command : CommandPaletteViewModel::builtInCommands()) {
        for (const auto& [surface, group] : surfaces) {
            const auto action = SurfaceActions::paletteAction(command.action.kind(), surface);
            // ASSERT stops the test at the first built-in command with no action on some surface.
            ASSERT_TRUE(action.has_value()) << command.title;
            EXPECT_TRUE(reaches(group, *action)) << command.title << ": " << *action;
        }
    }
    // The manage entries open the one Settings window on their tab.
    EXPECT_EQ(SurfaceActions::paletteAction(CommandAction::Kind::manageBookmarks, Surface::window),
              "app.settings('bookmarks')");
    EXPECT_EQ(SurfaceActions::paletteAction(CommandAction::Kind::showExportOptions, Surface::window), "win.export");
    EXPECT_EQ(SurfaceActions::paletteAction(CommandAction::Kind::manageShortcuts, Surface::window),
              "win.show-shortcuts");

    // The tray menu's application entries.
    MenuBarContextMenu tray(nullptr, {});
    std::set<std::string> trayActions;
    for (const auto& item : tray.buildMenu()) {
        if (item.actionName.empty()) continue;
        trayActions.insert(item.actionName);
        EXPECT_EQ(split(item.actionName).first, "app") << item.label;
        EXPECT_TRUE(reaches(popover->actions(), item.actionName)) << item.label;
    }
    // The tray names exactly these two actions.
    EXPECT_EQ(trayActions, (std::set<std::string>{"app.new-window", "app.settings('')"}));
}

TEST_F(SurfaceActionsTest, PressesReachTheSurfacesOwnCommands) {
    // Both windows are shown before any button is pressed.
    popoverWindow.present();
    mainWindow.set_default_size(1024, 768);
    mainWindow.present();

    // Popover: the footer's shortcuts button and the palette's export entry open the footer's
    // own sheets; the pin button toggles the pin.
    g_signal_emit_by_name(popover->footer().actionsBar().button(B::shortcuts)->gobj(), "clicked");
    EXPECT_NE(popover->footer().sheet("shortcuts"), nullptr);
    auto exportEntry = CommandPaletteViewModel::builtInCommands().back();
    // The test relies on the last built-in command being the export entry; the ASSERT guards that
    // order.
    ASSERT_EQ(exportEntry.action.kind(), CommandAction::Kind::showExportOptions);
    popover->handleCommand(exportEntry);
    EXPECT_NE(popover->footer().sheet("exportOptions"), nullptr);
    g_signal_emit_by_name(popover->footer().actionsBar().button(B::pin)->gobj(), "clicked");
    EXPECT_EQ(pinToggles, 1);
    g_signal_emit_by_name(popover->footer().actionsBar().button(B::screenshot)->gobj(), "clicked");
    EXPECT_EQ(screenshots, 1);
    // Ctrl+K's action opens the palette.
    EXPECT_TRUE(popover->activate_action("win.command-palette"));
    EXPECT_TRUE(paletteVisible);

    // Window: the palette's export and shortcuts entries open the window's sheets, the add
    // button adds a panel and a full window disables it.
    window->handlePaletteCommand(exportEntry);
    EXPECT_NE(window->footer().sheet("exportOptions"), nullptr);
    // The manage-shortcuts command is found by kind rather than by its place in the list.
    for (const auto& command : CommandPaletteViewModel::builtInCommands()) {
        if (command.action.kind() == CommandAction::Kind::manageShortcuts) window->handlePaletteCommand(command);
    }
    EXPECT_NE(window->footer().sheet("shortcuts"), nullptr);
    auto model = window->splitPanelViewModel();
    auto* add = window->footer().actionsBar()->button(B::addPanel);
    g_signal_emit_by_name(add->gobj(), "clicked");
    // Panel changes are awaited on the main loop: one press of add takes the window from one panel
    // to two.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return model->panels().size() == 2; }));
    EXPECT_TRUE(window->activate_action("win.new-tab"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return model->panels().size() == 3; }));
    // After the third panel, both the add button and the new-tab action are disabled.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !add->get_sensitive(); }));
    EXPECT_FALSE(window->actions()->lookup_action("new-tab")->get_enabled());
    // Target 2 is zero-based, so the third and last panel takes the focus.
    EXPECT_TRUE(window->activate_action("win.focus-panel", Glib::Variant<int>::create(2)));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return model->focusedPanelIndex() == 2; }));
}

TEST_F(SurfaceActionsTest, ASurfaceWithoutOneOfItsActionsCannotBeBuilt) {
    SurfaceActions::Handlers handlers;
    // Empty handlers: the first missing one makes build throw.
    EXPECT_THROW(SurfaceActions::build(Surface::menuBar, handlers), std::invalid_argument);
    const auto nothing = [] {};
    for (auto member : {&SurfaceActions::Handlers::commandPalette, &SurfaceActions::Handlers::reload,
                         &SurfaceActions::Handlers::switchModel, &SurfaceActions::Handlers::togglePageMenu,
                         &SurfaceActions::Handlers::toggleBookmark, &SurfaceActions::Handlers::exportConversation,
                         &SurfaceActions::Handlers::cancelExport, &SurfaceActions::Handlers::fullscreen,
                         &SurfaceActions::Handlers::toggleSidebar,
                         &SurfaceActions::Handlers::screenshot, &SurfaceActions::Handlers::showShortcuts,
                         &SurfaceActions::Handlers::showSlashCommands, &SurfaceActions::Handlers::showWorkspaces,
                         &SurfaceActions::Handlers::syncGems, &SurfaceActions::Handlers::createGem,
                         &SurfaceActions::Handlers::viewAllGems, &SurfaceActions::Handlers::pin}) {
        // Pointer-to-member assignment gives each listed menu-bar handler a no-op.
        handlers.*member = nothing;
    }
    // openShortcut takes an int argument, so it cannot share the no-op above.
    handlers.openShortcut = [](int) {};
    EXPECT_NO_THROW(SurfaceActions::build(Surface::menuBar, handlers));
    // A window needs its panel commands too.
    EXPECT_THROW(SurfaceActions::build(Surface::window, handlers), std::invalid_argument);
}

}  // namespace
}  // namespace tavrin

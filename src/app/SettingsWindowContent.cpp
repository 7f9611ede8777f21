/*
 * Builds the Settings window content. make gathers the shared singletons and the mail and
 * log-folder actions into SettingsView::Services. entryPanes returns factories, each building a
 * new widget for the profiles, shortcuts, gems, bookmarks, slash-commands or workspaces pane from
 * the application's services. The library panes read the database of the profile that is active
 * when the pane is built.
 */
#include "app/SettingsWindowContent.hpp"

#include <cstdlib>

#include <gio/gio.h>

#include "app/AppServices.hpp"
#include "app/ManagementWindowManager.hpp"
#include "app/WorkspaceLauncher.hpp"
#include "commands/WorkspacesViewModel.hpp"
#include "commands/SlashCommandsViewModel.hpp"
#include "library/BookmarksViewModel.hpp"
#include "library/views/BookmarksSettingsView.hpp"
#include "library/views/GemsSettingsView.hpp"
#include "commands/views/SlashCommandsListContent.hpp"
#include "commands/views/WorkspacesListContent.hpp"
#include "core/NotificationNames.hpp"
#include "platform/hotkey/HotKeyCenter.hpp"
#include "settings/views/ProfilesSettingsView.hpp"
#include "settings/views/ShortcutsSettingsView.hpp"
#include "core/AppConstants.hpp"
#include "core/Logger.hpp"
#include "core/NotificationCenter.hpp"
#include "core/UserDefaults.hpp"
#include "platform/autostart/LaunchAtLoginManager.hpp"
#include "platform/files/FileManagerReveal.hpp"
#include "platform/permissions/PermissionManager.hpp"
#include "platform/updates/UpdateManager.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "settings/views/ProfilePickerWindowController.hpp"
#include "settings/views/SettingsEntryPane.hpp"
#include "settings/views/SettingsView.hpp"
#include "settings/views/SettingsWindowManager.hpp"
#include "core/AppDirectories.hpp"
#include "platform/files/DefaultApplication.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {

namespace {

// An empty reason means the handler took the address, so only a non-empty one is logged.
void openWithDefaultHandler(const std::string& uri) {
    const std::string reason = DefaultApplication::open(uri);
    if (!reason.empty()) Logger::shared().warning("[Settings] No mail handler took the support mail: " + reason);
}

// Settings has no notices of its own: a file that cannot be shown is said in an alert.
FileRevealer revealer(const AppServices& services) {
    // A failure goes to the application's failure report with a fixed title; when no report
    // function is set it is dropped.
    return FileManagerReveal::reportingFailures([report = services.reportFailure](const std::string& reason) {
        if (report) report(FileManagerReveal::failureTitle, reason);
    });
}

}  // namespace

Gtk::Widget* SettingsWindowContent::make(const AppServices& appServices) {
    // The Wayland flag is true whenever WAYLAND_DISPLAY is set, whatever its value. Support info
    // is read only when the lambda is called.
    SettingsView::Services services{
        UserDefaults::standard(),
        NotificationCenter::defaultCenter(),
        LaunchAtLoginManager::shared(),
        UpdateManager::shared(),
        PermissionManager::shared(),
        std::getenv("WAYLAND_DISPLAY") != nullptr,
        []() { return SupportInfo::current(); },
        {&openWithDefaultHandler, [reveal = revealer(appServices)]() { reveal(AppDirectories::logsDirectory()); }}};
    return Gtk::make_managed<SettingsView>(std::move(services), entryPanes(appServices));
}

SettingsPanes SettingsWindowContent::entryPanes(const AppServices& services) {
    SettingsPanes panes;
    // required() must give a ProfileManager, and it is captured by reference, so it has to outlive
    // every pane factory.
    ProfileManager& profiles = *services.window.required().profiles;
    panes.profiles = [&profiles, deletion = services.profileDeletion]() -> Gtk::Widget* {
        return Gtk::make_managed<ProfilesSettingsView>(profiles, deletion);
    };
    // The library panes show the profile that is active when they are made, and keep it.
    auto activeDatabase = [&profiles]() { return DatabaseManager::forProfile(profiles, profiles.activeProfileId()); };
    panes.shortcuts = []() -> Gtk::Widget* {
        ShortcutsSettingsView::WindowStyle style;
        // The flag is read on each call, so the view reflects changes made elsewhere.
        style.isFloatingWindowMode = []() { return UserDefaults::standard().boolForKey("useFloatingWindowMode"); };
        style.toggleWindowMode = []() {
            auto& defaults = UserDefaults::standard();
            // The posted notification tells the rest of the program that the mode flipped.
            defaults.setBool("useFloatingWindowMode", !defaults.boolForKey("useFloatingWindowMode"));
            NotificationCenter::defaultCenter().post(notifications::windowModeDidChange);
        };
        return Gtk::make_managed<ShortcutsSettingsView>(ShortcutPreferences::shared(), HotKeyCenter::shared(),
                                                        std::move(style));
    };
    auto commands = services.commands;
    panes.gems = [commands, activeDatabase]() -> Gtk::Widget* {
        auto database = activeDatabase();
        GemsListContent::Actions actions;
        // The profile id is taken when the pane is built, so the editor opens in that profile even
        // if another becomes active later.
        actions.openGemEditor = [commands, profileId = database->profileId()](const Workspace& editor) {
            commands->openWorkspaceWindow(editor, profileId);
        };
        return Gtk::make_managed<GemsSettingsView>(database, std::move(actions));
    };
    panes.bookmarks = [commands, activeDatabase]() -> Gtk::Widget* {
        auto database = activeDatabase();
        BookmarksListContent::Actions actions;
        actions.openBookmarkInNewWindow = [commands,
                                           profileId = database->profileId()](const BookmarkedChat& bookmark) {
            commands->openBookmarkInNewWindow(bookmark, profileId);
        };
        return Gtk::make_managed<BookmarksSettingsView>(database, std::move(actions));
    };
    panes.slashCommands = [activeDatabase, reveal = revealer(services)]() -> Gtk::Widget* {
        auto* pane =
            Gtk::make_managed<SettingsPane>("Slash Commands", "Create custom slash commands with predefined prompts");
        // The commands are read off the main thread: thousands of files must not hold up the
        // program while the pane opens.
        auto store = SlashCommandsViewModel::create(
            activeDatabase(), reveal,
            SlashCommandsViewModel::FirstLoad::inBackground);
        // Both the list and the header's add button act on the same store.
        auto* list = Gtk::make_managed<SlashCommandsListContent>(store);
        list->set_vexpand(true);
        // The header's "+" stays whatever the list holds (the empty state points at it).
        pane->header().addAction(*makeSymbolButton("plus", "Add slash command", [list] { list->showAddForm(); }));
        pane->column().append(*list);
        return pane;
    };
    panes.workspaces = [activeDatabase]() -> Gtk::Widget* {
        auto* pane = Gtk::make_managed<SettingsPane>("Workspaces", "Manage your saved panel configurations");
        // The list holds the view model through a shared pointer, so the model lives as long as
        // the list.
        auto viewModel = std::make_shared<WorkspacesViewModel>(activeDatabase());
        auto* list = Gtk::make_managed<WorkspacesListContent>(viewModel);
        list->set_vexpand(true);
        pane->column().append(*list);
        return pane;
    };
    return panes;
}

}  // namespace tavrin

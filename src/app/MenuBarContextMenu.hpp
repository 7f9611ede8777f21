#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tray/StatusItem.hpp"
#include "platform/tray/TrayMenuItem.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

struct BookmarkedChat;
struct Gem;
struct Workspace;
class TrayPopupMenu;

// The tray item's menu of quick actions: a new window, the profile picker (with two or more
// profiles), up to five workspaces, gems and bookmarks of the active profile (each opened in a
// new window), a check for updates, the settings window and quitting. The menu is built anew
// every time the desktop asks for it, so it shows the current profile and records.
class MenuBarContextMenu {
public:
    static constexpr std::size_t menuSelectionLimit = 5;

    // What lies beyond the menu, given by the application. Empty ones fall back to the shared
    // services: the profile picker, the update manager, the application's quit; a menu without
    // a window opener opens no windows and one without a settings opener no settings.
    struct Actions {
        // Starts an application action by its detailed name ("app.settings('')"); the entries
        // that are application commands go through it when it is given.
        std::function<void(const std::string& detailedAction)> activate;
        std::function<void(const Workspace& workspace, const std::string& profileId)> openWorkspaceWindow;
        std::function<void(const BookmarkedChat& bookmark)> openBookmarkInNewWindow;
        std::function<void()> showProfilePicker;
        std::function<void()> checkForUpdates;
        std::function<void()> openPreferences;
        std::function<void()> quitApp;
    };

    // Holds the tray item without owning it.
    MenuBarContextMenu(StatusItem* statusItem, Actions actions);
    ~MenuBarContextMenu();
    MenuBarContextMenu(const MenuBarContextMenu&) = delete;
    MenuBarContextMenu& operator=(const MenuBarContextMenu&) = delete;

    // Hands the menu to the tray item and answers its requests for a menu of our own.
    void installRightClickMonitor();
    // Builds the menu and pops it up at the point (hosts that ask the item for its menu).
    void showMenu(std::optional<StatusItem::Point> point);

    std::vector<TrayMenuItem> buildMenu();

    void openNewWindow();
    void openWorkspaceWindow(const Workspace& workspace);
    void openGem(const Gem& gem);
    void openBookmark(const BookmarkedChat& bookmark);
    void showProfilePicker();
    void checkForUpdates();
    void openPreferences();
    void quitApp();

    Actions& actions() { return actions_; }

private:
    StatusItem* statusItem_;
    Actions actions_;
    std::unique_ptr<TrayPopupMenu> popup_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

/*
 * Builds the tray item's menu as a list of TrayMenuItem values each time it is asked for, and
 * sends each entry to its Actions callback or, when that callback is empty, to a shared service.
 * installRightClickMonitor hands buildMenu to the tray item and connects its context-menu signal
 * to showMenu, which pops the same list up in a TrayPopupMenu made on first use. Each action
 * closure carries a weak token from lifetime_, so an entry chosen after this object is gone does
 * nothing. The three record submenus read the active profile's database while the menu is built,
 * and each fails on its own.
 */
#include "app/MenuBarContextMenu.hpp"

#include <gio/gio.h>

#include "app/MenuBarManager.hpp"
#include "app/PopoverWindow.hpp"
#include "platform/tray/TrayPopupMenu.hpp"
#include "platform/updates/UpdateManager.hpp"
#include "core/AppConstants.hpp"
#include "storage/BookmarkedChat.hpp"
#include "storage/BookmarkedChatRepository.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/Gem.hpp"
#include "storage/GemRepository.hpp"
#include "core/Logger.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/Workspace.hpp"
#include "storage/WorkspaceRepository.hpp"

namespace tavrin {

namespace {

constexpr const char* pinPrefix = "📌 ";

// A greyed-out entry that shows a message and cannot be chosen.
TrayMenuItem placeholder(const std::string& label) {
    TrayMenuItem item;
    item.label = label;
    item.enabled = false;
    return item;
}

// One submenu, filled on its own: a failed read shows only its error entry.
template <typename Record, typename Fetch, typename Open>
TrayMenuItem submenu(const std::string& title, const std::string& what, Fetch fetch, Open open,
                     std::string (*titleOf)(const Record&)) {
    TrayMenuItem parent;
    parent.label = title;
    try {
        // fetch runs here, synchronously, so the references that fetchWith captures in buildMenu
        // are still alive when it reads them.
        std::vector<Record> records = fetch();
        for (const auto& record : records) {
            TrayMenuItem item;
            // Pinned records get the pin prefix, so a pinned workspace "Work" reads as the pin
            // followed by "Work".
            item.label = (record.isPinned ? std::string(pinPrefix) : std::string()) + titleOf(record);
            item.action = [open, record]() { open(record); };
            parent.children.push_back(std::move(item));
        }
        // An empty result gets one "No workspaces" style entry, so the submenu is never empty.
        if (records.empty()) parent.children.push_back(placeholder("No " + what));
    } catch (const std::exception& error) {
        Logger::shared().error("Failed to fetch " + what + ": " + error.what());
        parent.children.push_back(placeholder("Error loading " + what));
    }
    return parent;
}

std::string workspaceTitle(const Workspace& workspace) { return workspace.name; }
std::string gemTitle(const Gem& gem) { return gem.title; }
std::string bookmarkTitle(const BookmarkedChat& bookmark) { return bookmark.title; }

std::shared_ptr<DatabaseManager> activeDatabase() { return DatabaseManager::forActiveProfile(); }

}  // namespace

MenuBarContextMenu::MenuBarContextMenu(StatusItem* statusItem, Actions actions)
    : statusItem_(statusItem), actions_(std::move(actions)) {}

MenuBarContextMenu::~MenuBarContextMenu() = default;

void MenuBarContextMenu::installRightClickMonitor() {
    if (!statusItem_) return;
    std::weak_ptr<char> alive = lifetime_.token();
    // Once this object is gone the builder hands back an empty menu instead of calling into it.
    statusItem_->setMenuBuilder([this, alive]() { return alive.lock() ? buildMenu() : std::vector<TrayMenuItem>{}; });
    statusItem_->signalContextMenuRequested().connect([this, alive](std::optional<StatusItem::Point> point) {
        if (alive.lock()) showMenu(point);
    });
}

void MenuBarContextMenu::showMenu(std::optional<StatusItem::Point> point) {
    if (!statusItem_) return;
    if (!popup_) popup_ = std::make_unique<TrayPopupMenu>();
    popup_->popup(buildMenu(), point);
}

std::vector<TrayMenuItem> MenuBarContextMenu::buildMenu() {
    std::weak_ptr<char> alive = lifetime_.token();
    // Wraps a member function in a closure that checks the lifetime token first, so menu entries
    // never call into a destroyed object.
    auto guarded = [this, alive](void (MenuBarContextMenu::*method)()) {
        return [this, alive, method]() {
            if (alive.lock()) (this->*method)();
        };
    };
    std::vector<TrayMenuItem> menu;

    TrayMenuItem newWindow;
    newWindow.label = "New Window";
    newWindow.shortcut = {"Control", "n"};
    newWindow.action = guarded(&MenuBarContextMenu::openNewWindow);
    newWindow.actionName = "app.new-window";
    menu.push_back(newWindow);

    auto& profiles = ProfileManager::shared();
    // The profile entry appears only with two or more profiles; with one there is nothing to pick.
    if (profiles.profiles().size() >= 2) {
        TrayMenuItem profile;
        profile.label = "Profile: " + profiles.activeProfile().name;
        profile.action = guarded(&MenuBarContextMenu::showProfilePicker);
        profile.actionName = "app.profile-picker";
        menu.push_back(profile);
    }
    menu.push_back(TrayMenuItem::separator());

    std::shared_ptr<DatabaseManager> database;
    std::string databaseError;
    try {
        // A failure to open the database is kept rather than thrown, so the rest of the menu is
        // still built.
        database = activeDatabase();
    } catch (const std::exception& error) {
        databaseError = error.what();
    }
    auto fetchWith = [&](auto read) {
        return [&, read]() {
            // Each submenu meets the database failure on its own: with no database and no message,
            // the workspaces submenu logs "Failed to fetch workspaces: no database" and shows
            // "Error loading workspaces".
            if (!database) throw std::runtime_error(databaseError.empty() ? "no database" : databaseError);
            return read(*database);
        };
    };
    menu.push_back(submenu<Workspace>(
        "Workspaces", "workspaces",
        fetchWith([](DatabaseManager& db) { return db.workspaceRepository().fetchMenuSelection(menuSelectionLimit); }),
        [this, alive](const Workspace& workspace) {
            if (alive.lock()) openWorkspaceWindow(workspace);
        },
        workspaceTitle));
    menu.push_back(submenu<Gem>(
        "Gems", "gems",
        fetchWith([](DatabaseManager& db) { return db.gemRepository().fetchMenuSelection(menuSelectionLimit); }),
        [this, alive](const Gem& gem) {
            if (alive.lock()) openGem(gem);
        },
        gemTitle));
    menu.push_back(submenu<BookmarkedChat>(
        "Bookmarks", "bookmarks", fetchWith([](DatabaseManager& db) {
            return db.bookmarkedChatRepository().fetchMenuSelection(menuSelectionLimit);
        }),
        [this, alive](const BookmarkedChat& bookmark) {
            if (alive.lock()) openBookmark(bookmark);
        },
        bookmarkTitle));
    menu.push_back(TrayMenuItem::separator());

    TrayMenuItem updates;
    updates.label = "Check for Updates...";
    updates.action = guarded(&MenuBarContextMenu::checkForUpdates);
    menu.push_back(updates);

    TrayMenuItem settings;
    settings.label = "Settings";
    settings.shortcut = {"Control", "comma"};
    settings.action = guarded(&MenuBarContextMenu::openPreferences);
    settings.actionName = "app.settings('')";
    menu.push_back(settings);

    TrayMenuItem quit;
    quit.label = "Quit";
    quit.shortcut = {"Control", "q"};
    quit.action = guarded(&MenuBarContextMenu::quitApp);
    menu.push_back(quit);
    return menu;
}

void MenuBarContextMenu::openNewWindow() {
    // When the application's action dispatcher is given, it owns opening the window; otherwise a
    // window on the home URL is opened directly.
    if (actions_.activate) {
        actions_.activate("app.new-window");
        return;
    }
    Workspace workspace;
    workspace.name = "Tavrin";
    workspace.urls = {geminiHomeURL};
    openWorkspaceWindow(workspace);
}

void MenuBarContextMenu::openWorkspaceWindow(const Workspace& workspace) {
    // The window is opened for the profile active at the moment the entry is chosen, not the one
    // active when the menu was built.
    std::string profileId = ProfileManager::shared().activeProfileId();
    if (actions_.openWorkspaceWindow) {
        actions_.openWorkspaceWindow(workspace, profileId);
    } else {
        Logger::shared().warning("[MenuBarContextMenu] No window opener installed");
    }
}

void MenuBarContextMenu::openGem(const Gem& gem) {
    Workspace workspace;
    workspace.name = gem.title;
    // A gem opens as a one-URL workspace: gemId "abc" gives the home URL followed by "/gem/abc",
    // titled with the gem's title.
    workspace.urls = {geminiHomeURL + "/gem/" + gem.gemId};
    openWorkspaceWindow(workspace);
}

void MenuBarContextMenu::openBookmark(const BookmarkedChat& bookmark) {
    if (actions_.openBookmarkInNewWindow) {
        actions_.openBookmarkInNewWindow(bookmark);
    } else {
        Logger::shared().warning("[MenuBarContextMenu] No window opener installed");
    }
}

void MenuBarContextMenu::showProfilePicker() {
    // activate takes precedence over showProfilePicker; with neither set the entry does nothing.
    if (actions_.activate) {
        actions_.activate("app.profile-picker");
    } else if (actions_.showProfilePicker) {
        actions_.showProfilePicker();
    }
}

void MenuBarContextMenu::checkForUpdates() {
    if (actions_.checkForUpdates) {
        actions_.checkForUpdates();
    } else {
        // Falls back to the shared update manager when the application gives no callback.
        UpdateManager::shared().checkForUpdates();
    }
}

void MenuBarContextMenu::openPreferences() {
    if (actions_.activate) {
        actions_.activate("app.settings('')");
    } else if (actions_.openPreferences) {
        actions_.openPreferences();
    }
}

void MenuBarContextMenu::quitApp() {
    if (actions_.quitApp) {
        actions_.quitApp();
    } else if (GApplication* app = g_application_get_default()) {
        g_application_quit(app);
    }
}

}  // namespace tavrin

/*
 * Puts the program on the desktop: default window icon, tray presentation, software updater, and a
 * global hot key that toggles the presentation. The hot key is registered from the stored
 * preference at start and again each time "globalHotkeyDidChange" is posted. shared() builds one
 * instance from the shared menu bar, hot-key center and preferences on first use.
 */
#include "app/DesktopIntegration.hpp"

#include <gtkmm/window.h>

#include "app/CarbonHotKey.hpp"

#include "platform/hotkey/HotKeyCenter.hpp"
#include "platform/updates/UpdateManager.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "settings/views/SettingsWindowManager.hpp"
#include "core/BuildConfig.hpp"
#include "core/Logger.hpp"
#include "core/NotificationNames.hpp"

namespace tavrin {

DesktopIntegration::DesktopIntegration(MenuBarManager& menuBar, HotKeyCenter& hotKeys, ShortcutPreferences& preferences)
    : menuBar_(menuBar), hotKeys_(hotKeys), preferences_(preferences) {}

DesktopIntegration& DesktopIntegration::shared() {
    // A function-local static, built on the first call and kept for the rest of the run.
    static DesktopIntegration instance(MenuBarManager::shared(), HotKeyCenter::shared(), ShortcutPreferences::shared());
    return instance;
}

void DesktopIntegration::start(MenuBarManager::ContentFactory content, MenuBarContextMenu::Actions menuActions) {
    // Every window carries the launcher's icon, so docks and window switchers match them to it.
    Gtk::Window::set_default_icon_name(build::appId);
    menuBar_.setup(std::move(content), std::move(menuActions));
    Logger::shared().info("Starting the software updater");
    UpdateManager::shared().startUpdater();
    registerHotKey();
    // The token is kept in a member so the observation lasts as long as this object.
    hotkeyChangeObserver_ = NotificationCenter::defaultCenter().observe(notifications::globalHotkeyDidChange,
                                                                        [this]() { registerHotKey(); });
}

void DesktopIntegration::registerHotKey() {
    // The previous registration is released before the new one is requested, so the two are never
    // held at once.
    hotKey_.reset();
    // Each press toggles the menu-bar presentation, passing the hot-key center's pressTime for
    // that press.
    hotKey_ =
        hotKeys_.registerHotKey(CarbonHotKey::fromCarbon(preferences_.carbonKeyCode(), preferences_.carbonModifiers()),
                                [this]() { menuBar_.togglePopover(std::nullopt, hotKeys_.pressTime()); });
}

}  // namespace tavrin

#pragma once

#include <memory>

#include "app/MenuBarManager.hpp"
#include "core/NotificationCenter.hpp"

namespace tavrin {

class HotKeyCenter;
class HotKeyRegistration;
class ShortcutPreferences;

// Brings the program onto the desktop: the tray item with its presentation, the software
// updater, and the global hot key kept in step with the stored preference.
class DesktopIntegration {
public:
    DesktopIntegration(MenuBarManager& menuBar, HotKeyCenter& hotKeys, ShortcutPreferences& preferences);

    static DesktopIntegration& shared();

    // Sets up the presentation with `content`, starts the updater and registers the hot key,
    // then follows "globalHotkeyDidChange".
    void start(MenuBarManager::ContentFactory content, MenuBarContextMenu::Actions menuActions);
    // Drops the current hot key and registers the stored one; a key code with no key leaves
    // the program without a global hot key.
    void registerHotKey();
    bool hasHotKey() const { return static_cast<bool>(hotKey_); }

private:
    MenuBarManager& menuBar_;
    HotKeyCenter& hotKeys_;
    ShortcutPreferences& preferences_;
    std::unique_ptr<HotKeyRegistration> hotKey_;
    ObserverToken hotkeyChangeObserver_;
};

}  // namespace tavrin

#pragma once

#include <functional>
#include <map>

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "settings/SettingsTab.hpp"
#include "settings/SupportInfo.hpp"
#include "settings/views/SettingsPanes.hpp"
#include "settings/views/SupportSettingsView.hpp"

namespace tavrin {

class LoginItemService;
class NotificationCenter;
class PermissionService;
class UpdateService;
class UserDefaults;

// The whole content of the Settings window: a sidebar of the ten tabs in the groups General,
// Features and Help, and the pane of the selected tab. The selected tab is the one stored under
// "selectedSettingsTab", followed while the window is open; a pane is built anew, with fresh
// state, each time its tab is shown. A row shows its pane whether or not the tab could be
// remembered. The keyboard focus starts on the shown pane's row.
class SettingsView : public Gtk::Box {
public:
    static constexpr int sidebarWidth = 200;
    static constexpr int contentWidth = 800;
    static constexpr int contentHeight = 580;

    // What the panes built here use.
    struct Services {
        UserDefaults& defaults;
        NotificationCenter& notifications;
        LoginItemService& loginItem;
        UpdateService& updates;
        PermissionService& permissions;
        // The session grabs no hot key itself (Wayland).
        bool needsDesktopShortcut = false;
        // The system information, read when the Support pane is built.
        std::function<SupportInfo()> supportInfo;
        SupportSettingsView::Actions support;
    };

    SettingsView(Services services, SettingsPanes panes);

    SettingsTab selectedTab() const { return selectedTab_; }
    // The pane on screen.
    Gtk::Widget* pane() const { return pane_; }
    // The sidebar row of a tab.
    Gtk::Button* sidebarRow(SettingsTab tab) const { return rows_.at(tab); }

    // Row title and symbol of a tab in the sidebar.
    static const char* title(SettingsTab tab);
    static const char* symbol(SettingsTab tab);

private:
    void addGroup(Gtk::Box& column, const char* title, std::initializer_list<SettingsTab> tabs);
    // A row's action: shows the tab, then remembers it.
    void selectTab(SettingsTab tab);
    // Follows the stored tab.
    void showStoredTab();
    // A new tab gets a new pane; the same one is left as it is.
    void showTab(SettingsTab tab);
    Gtk::Widget* makePane(SettingsTab tab);

    Services services_;
    SettingsPanes panes_;
    SettingsTab selectedTab_ = defaultSettingsTab;
    std::map<SettingsTab, Gtk::Button*> rows_;
    Gtk::Box detail_;
    Gtk::Widget* pane_ = nullptr;
    ObserverToken storedTabChanged_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

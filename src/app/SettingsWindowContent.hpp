#pragma once

namespace Gtk {
class Widget;
}

namespace tavrin {

struct AppServices;
struct SettingsPanes;

// The program's Settings window content: the settings panes over the shared services, and the
// profile, shortcut and library panes over the application's own services.
class SettingsWindowContent {
public:
    // A new managed content for a new Settings window.
    static Gtk::Widget* make(const AppServices& services);
    // The panes of the profile, shortcut and library tabs.
    static SettingsPanes entryPanes(const AppServices& services);
};

}  // namespace tavrin

#pragma once

namespace Gtk {
class Widget;
}

namespace tavrin {

struct SettingsPanes;

// The program's Settings window content: the settings panes over the shared services, and, for
// the library and profile tabs, panes that lead to where those parts are managed today.
class SettingsWindowContent {
public:
    // A new managed content for a new Settings window.
    static Gtk::Widget* make();
    // The panes of the profile, shortcut and library tabs.
    static SettingsPanes entryPanes();
};

}  // namespace tavrin

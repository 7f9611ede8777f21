#pragma once

#include <gtkmm/checkbutton.h>
#include <gtkmm/image.h>

#include "settings/PermissionsSettingsViewModel.hpp"
#include "settings/views/SettingsPaneParts.hpp"

namespace tavrin {

// The Permissions pane: whether the hot key and the microphone can be used here, a button to
// obtain a missing one, and the "don't ask" check boxes of the reminder toasts.
class PermissionsSettingsView : public SettingsPane {
public:
    PermissionsSettingsView(PermissionService& permissions, UserDefaults& defaults, bool needsDesktopShortcut);

private:
    struct PermissionRow {
        SettingsRow* row = nullptr;
        Gtk::Box* badge = nullptr;
        Gtk::Image* badgeSymbol = nullptr;
        Gtk::Label* badgeText = nullptr;
        Gtk::CheckButton* optOut = nullptr;
        Gtk::Button* grant = nullptr;
    };
    PermissionRow makeRow(const std::string& symbol, const std::string& title, const std::string& description,
                          const std::string& buttonLabel, const std::string& optOutLabel, std::function<void()> onGrant,
                          std::function<void(bool)> onOptOut);
    void refresh();
    static void show(PermissionRow& row, bool granted, bool optedOut);

    PermissionsSettingsViewModel viewModel_;
    PermissionRow accessibility_;
    PermissionRow microphone_;
    bool refreshing_ = false;
};

}  // namespace tavrin

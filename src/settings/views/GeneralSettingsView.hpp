#pragma once

#include "settings/GeneralSettingsViewModel.hpp"
#include "settings/views/SettingsPaneParts.hpp"

namespace tavrin {

class SettingsSwitch;

// The General pane: launch at login, automatic updates, and the running version with a
// "Check for Updates..." button.
class GeneralSettingsView : public SettingsPane {
public:
    GeneralSettingsView(LoginItemService& loginItem, UpdateService& updates, UserDefaults& defaults,
                        NotificationCenter& notifications);

private:
    void refresh();

    GeneralSettingsViewModel viewModel_;
    SettingsSwitch* launchAtLogin_ = nullptr;
    SettingsSwitch* automaticUpdates_ = nullptr;
    SettingsRow* versionRow_ = nullptr;
    Gtk::Button* checkForUpdates_ = nullptr;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

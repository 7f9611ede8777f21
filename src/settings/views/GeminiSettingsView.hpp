#pragma once

#include <gtkmm/box.h>

#include "settings/GeminiSettingsViewModel.hpp"
#include "settings/views/SettingsPaneParts.hpp"

namespace tavrin {

class SettingsSwitch;

// The Gemini pane: the switches "Auto Default to Pro" and "Hide Ultra Upgrade Prompts".
class GeminiSettingsView : public SettingsPane {
public:
    GeminiSettingsView(UserDefaults& defaults, NotificationCenter& notifications);

private:
    void refresh();

    GeminiSettingsViewModel viewModel_;
    SettingsSwitch* autoDefaultToPro_ = nullptr;
    SettingsSwitch* hideUltraUpsell_ = nullptr;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

/*
 * Maps each settings tab to its fixed raw text and back, and reads and writes the remembered tab
 * through the user defaults under one key. Reading falls back to the default tab for missing or
 * unknown text.
 */
#include "settings/SettingsTab.hpp"

#include "core/UserDefaults.hpp"

namespace tavrin {

std::string rawValue(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general: return "general";
        case SettingsTab::profiles: return "profiles";
        case SettingsTab::shortcuts: return "shortcuts";
        case SettingsTab::gemini: return "gemini";
        case SettingsTab::gems: return "gems";
        case SettingsTab::bookmarks: return "bookmarks";
        case SettingsTab::slashCommands: return "slashCommands";
        case SettingsTab::workspaces: return "workspaces";
        case SettingsTab::permissions: return "permissions";
        case SettingsTab::support: return "support";
    }
    // Reached only by a value outside the listed tabs, which then reads as the default tab's text.
    return "gems";
}

std::optional<SettingsTab> settingsTabFromRawValue(std::string_view raw) {
    // A plain scan of all ten tabs with an exact, case-sensitive comparison, so "Gems" finds
    // nothing.
    for (SettingsTab tab : allSettingsTabs) {
        if (rawValue(tab) == raw) return tab;
    }
    return std::nullopt;
}

SettingsTab storedSettingsTab(const UserDefaults& defaults) {
    // Missing, empty or unknown stored text all fall back to defaultSettingsTab.
    return settingsTabFromRawValue(defaults.stringForKey(selectedSettingsTabKey)).value_or(defaultSettingsTab);
}

bool storeSettingsTab(UserDefaults& defaults, SettingsTab tab) {
    // Returns rememberString's own result.
    return defaults.rememberString(selectedSettingsTabKey, rawValue(tab));
}

}  // namespace tavrin

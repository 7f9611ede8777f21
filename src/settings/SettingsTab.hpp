#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

class UserDefaults;

// The tabs of the settings window. A tab is chosen from anywhere by writing its raw value under
// "selectedSettingsTab" before the window is asked to show; the raw values are fixed and
// case-sensitive.
enum class SettingsTab {
    general,
    profiles,
    shortcuts,
    gemini,
    gems,
    bookmarks,
    slashCommands,
    workspaces,
    permissions,
    support
};

inline constexpr const char* selectedSettingsTabKey = "selectedSettingsTab";
// Shown when nothing, or nothing valid, is stored.
inline constexpr SettingsTab defaultSettingsTab = SettingsTab::gems;

// Every tab in declaration order.
inline constexpr std::array<SettingsTab, 10> allSettingsTabs = {
    SettingsTab::general,     SettingsTab::profiles,  SettingsTab::shortcuts,     SettingsTab::gemini,
    SettingsTab::gems,        SettingsTab::bookmarks, SettingsTab::slashCommands, SettingsTab::workspaces,
    SettingsTab::permissions, SettingsTab::support};

std::string rawValue(SettingsTab tab);
// None for anything that is not exactly a raw value.
std::optional<SettingsTab> settingsTabFromRawValue(std::string_view raw);

// The tab stored in the defaults, or the default tab; the stored text is never rewritten here.
SettingsTab storedSettingsTab(const UserDefaults& defaults);
// Remembers the tab for the next opening; whether that reached the file. The tab is a
// convenience: a write that fails is logged, never put to the user.
bool storeSettingsTab(UserDefaults& defaults, SettingsTab tab);

}  // namespace tavrin

/*
 * Tests the settings tab names and the stored tab choice. Each tab has a fixed case-sensitive raw
 * value and can be parsed back from it, and allSettingsTabs lists the tabs in declaration order.
 * storeSettingsTab writes the raw value to the user defaults. storedSettingsTab returns Gems when
 * the value is absent, unknown or not a string, and leaves that stored value as it is.
 */
#include <gtest/gtest.h>

#include "core/UserDefaults.hpp"
#include "settings/SettingsTab.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

TEST(SettingsTabTest, RawValuesAreFixedAndCaseSensitive) {
    const std::pair<SettingsTab, const char*> table[] = {
        {SettingsTab::general, "general"},
        {SettingsTab::profiles, "profiles"},
        {SettingsTab::shortcuts, "shortcuts"},
        {SettingsTab::gemini, "gemini"},
        {SettingsTab::gems, "gems"},
        {SettingsTab::bookmarks, "bookmarks"},
        {SettingsTab::slashCommands, "slashCommands"},
        {SettingsTab::workspaces, "workspaces"},
        {SettingsTab::permissions, "permissions"},
        {SettingsTab::support, "support"},
    };
    // The table must cover every tab; otherwise the loop would skip tabs added later.
    ASSERT_EQ(std::size(table), allSettingsTabs.size());
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const auto& [tab, raw] = table[i];
        EXPECT_EQ(allSettingsTabs[i], tab) << raw;  // declaration order
        EXPECT_EQ(rawValue(tab), raw);
        EXPECT_EQ(settingsTabFromRawValue(raw), tab);
    }
    // Any change in case, spacing or separator, an empty string or a number fails to parse.
    for (const char* notRaw : {"", "Profiles", "GEMS", "slash_commands", "Slash Commands", " gems", "1"}) {
        EXPECT_FALSE(settingsTabFromRawValue(notRaw).has_value()) << notRaw;
    }
}

TEST(SettingsTabTest, TheStoredTabRoundTripsAndAnythingElseOpensGems) {
    testing::TempXdg home;
    UserDefaults defaults(home.appConfig() / "defaults.ini");
    EXPECT_EQ(storedSettingsTab(defaults), SettingsTab::gems);  // absent

    for (SettingsTab tab : allSettingsTabs) {
        storeSettingsTab(defaults, tab);
        EXPECT_EQ(defaults.stringForKey(selectedSettingsTabKey), rawValue(tab));
        // Another launch reads it from the file.
        UserDefaults reread(home.appConfig() / "defaults.ini");
        EXPECT_EQ(storedSettingsTab(reread), tab) << rawValue(tab);
    }

    // A row title instead of a raw value, or a value of another type: the Gems tab, and the
    // stored value is left as it was.
    defaults.setString(selectedSettingsTabKey, "Profiles");
    EXPECT_EQ(storedSettingsTab(defaults), SettingsTab::gems);
    EXPECT_EQ(defaults.stringForKey(selectedSettingsTabKey), "Profiles");
    // An integer under the key reads as if nothing were stored, giving Gems.
    defaults.setInteger(selectedSettingsTabKey, 3);
    EXPECT_EQ(storedSettingsTab(defaults), SettingsTab::gems);
}

}  // namespace
}  // namespace tavrin

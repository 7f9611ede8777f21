/*
 * Tests the global hotkey preference: a Carbon key code and modifier mask kept in the standard
 * user defaults. With nothing stored, the hotkey is code 0 with Ctrl+Super (0x1100). Each value is
 * read on its own, and a value of the wrong type or outside the unsigned 32-bit range counts as
 * absent. The display text always lists modifiers as Ctrl, Alt, Shift, Super. setHotkey writes the
 * defaults at once, but the instance's values, its signals and the global notification change only
 * when the main loop runs. A pending change is dropped if the instance is destroyed first.
 */
#include <gtest/gtest.h>

#include "settings/ShortcutPreferences.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::TempXdg;
namespace C = CarbonKeys;

constexpr const char* keyCodeKey = "globalHotkeyCarbonKeyCode";
constexpr const char* modifiersKey = "globalHotkeyCarbonModifiers";

// TearDown clears the shared instance, so the next test's shared preferences read that test's
// fresh defaults.
class ShortcutPreferencesTest : public ::testing::Test {
protected:
    TempXdg xdg;
    UserDefaults& defaults() { return UserDefaults::standard(); }
    void TearDown() override { ShortcutPreferences::resetSharedForTesting(); }
};

TEST_F(ShortcutPreferencesTest, EmptyDefaultsGiveCtrlSuperA) {
    ShortcutPreferences preferences;
    EXPECT_EQ(preferences.carbonKeyCode(), 0u);
    EXPECT_EQ(preferences.carbonModifiers(), 0x1100u);
    // 0x1000 for Ctrl plus 0x0100 for Super gives 0x1100, which is 4352.
    EXPECT_EQ(ShortcutPreferences::defaultModifiers, 4352u);
    EXPECT_TRUE(preferences.isDefault());
    // Reading the default hotkey writes nothing to the user defaults.
    EXPECT_EQ(preferences.modifierSymbols(), (std::vector<std::string>{"Ctrl", "Super"}));
    EXPECT_EQ(preferences.displayString(), "Ctrl+Super+A");
    // Reading stores nothing.
    EXPECT_FALSE(defaults().contains(keyCodeKey));
    EXPECT_FALSE(defaults().contains(modifiersKey));
}

TEST_F(ShortcutPreferencesTest, TheSharedInstanceReadsTheStandardDefaults) {
    defaults().setInteger(keyCodeKey, 49);
    defaults().setInteger(modifiersKey, C::optionKey);
    // The shared instance is reset after the values are written, so it reads them; code 49 with
    // Option shows as Alt+Space.
    ShortcutPreferences::resetSharedForTesting();
    EXPECT_EQ(ShortcutPreferences::shared().displayString(), "Alt+Space");
    EXPECT_FALSE(ShortcutPreferences::shared().isDefault());
}

TEST_F(ShortcutPreferencesTest, OnlyTheMaskStoredLeavesTheKeyCodeAtZero) {
    defaults().setInteger(modifiersKey, C::cmdKey | C::shiftKey);
    ShortcutPreferences preferences;
    EXPECT_EQ(preferences.carbonKeyCode(), 0u);
    // Command 0x0100 | Shift 0x0200 = 0x0300; the missing key code falls back to 0, which shows as
    // A.
    EXPECT_EQ(preferences.carbonModifiers(), 0x0300u);
    EXPECT_EQ(preferences.displayString(), "Shift+Super+A");
    EXPECT_FALSE(preferences.isDefault());
}

TEST_F(ShortcutPreferencesTest, OnlyTheKeyCodeStoredLeavesTheDefaultMask) {
    defaults().setInteger(keyCodeKey, 40);
    ShortcutPreferences preferences;
    EXPECT_EQ(preferences.carbonModifiers(), 0x1100u);
    EXPECT_EQ(preferences.displayString(), "Ctrl+Super+K");
}

TEST_F(ShortcutPreferencesTest, StoredValuesOfAnotherTypeReadAsAbsent) {
    // String values under either key are ignored, so both fall back to their defaults.
    defaults().setString(keyCodeKey, "12");
    defaults().setString(modifiersKey, "0");
    ShortcutPreferences preferences;
    EXPECT_EQ(preferences.carbonKeyCode(), 0u);
    EXPECT_EQ(preferences.carbonModifiers(), 0x1100u);
    EXPECT_TRUE(preferences.isDefault());
}

TEST_F(ShortcutPreferencesTest, IntegersOutOfTheUnsigned32BitRangeReadAsAbsent) {
    // Both -1 and 2^32 are out of range and fall back to the defaults.
    defaults().setInteger(keyCodeKey, -1);
    defaults().setInteger(modifiersKey, 4294967296LL);
    ShortcutPreferences preferences;
    EXPECT_EQ(preferences.carbonKeyCode(), 0u);
    EXPECT_EQ(preferences.carbonModifiers(), 0x1100u);

    // The largest unsigned 32-bit value is accepted, and a stored mask of 0 is kept rather than
    // replaced by the default.
    defaults().setInteger(keyCodeKey, 4294967295LL);
    defaults().setInteger(modifiersKey, 0);
    ShortcutPreferences edge;
    EXPECT_EQ(edge.carbonKeyCode(), 4294967295u);
    EXPECT_EQ(edge.carbonModifiers(), 0u);
    // A key code with no name shows as "?", and a mask of 0 adds no modifiers.
    EXPECT_EQ(edge.displayString(), "?");
}

TEST_F(ShortcutPreferencesTest, DisplayTexts) {
    using P = ShortcutPreferences;
    // All four modifiers, whatever order their bits were set in.
    EXPECT_EQ(P::displayString(0, C::cmdKey | C::shiftKey | C::optionKey | C::controlKey), "Ctrl+Alt+Shift+Super+A");
    EXPECT_EQ(P::displayString(0, C::controlKey | C::optionKey | C::shiftKey | C::cmdKey), "Ctrl+Alt+Shift+Super+A");
    EXPECT_EQ(P::displayString(122, C::optionKey | C::shiftKey), "Alt+Shift+F1");
    // An unnamed code still gets its modifiers, so code 52 gives "Ctrl+Super+?".
    EXPECT_EQ(P::displayString(52, 0x1100), "Ctrl+Super+?");
    EXPECT_EQ(P::displayString(36, C::controlKey), "Ctrl+Return");
    EXPECT_EQ(P::displayString(29, 0), "0");
    EXPECT_EQ(P::displayString(200, 0), "?");
    EXPECT_EQ(P::modifierSymbols(C::cmdKey | C::optionKey), (std::vector<std::string>{"Alt", "Super"}));
    EXPECT_TRUE(P::modifierSymbols(0).empty());
}

TEST_F(ShortcutPreferencesTest, SetHotkeyStoresAtOnceAndPublishesAfterTheCall) {
    ShortcutPreferences preferences;
    std::vector<std::string> events;
    preferences.signalCarbonKeyCodeChanged().connect(
        [&] { events.push_back("keyCode " + std::to_string(preferences.carbonKeyCode())); });
    preferences.signalCarbonModifiersChanged().connect(
        [&] { events.push_back("modifiers " + std::to_string(preferences.carbonModifiers())); });
    auto token = NotificationCenter::defaultCenter().observe(notifications::globalHotkeyDidChange,
                                                             [&] { events.push_back("posted"); });

    // Option 0x0800 | Shift 0x0200 = 0x0A00, which is 2560.
    preferences.setHotkey(122, C::optionKey | C::shiftKey);

    // The user defaults already hold the new values; nothing is published yet.
    EXPECT_EQ(defaults().integerForKey(keyCodeKey, -1), 122);
    EXPECT_EQ(defaults().integerForKey(modifiersKey, -1), 0x0A00);
    // A fresh UserDefaults on the same file sees the value, so it was written to disk during the
    // call.
    EXPECT_EQ(UserDefaults(defaults().file()).integerForKey(keyCodeKey, -1), 122);
    // The instance still reports the old code until the main loop runs.
    EXPECT_EQ(preferences.carbonKeyCode(), 0u);
    EXPECT_TRUE(events.empty());

    ASSERT_TRUE(testing::runMainLoopUntil([&] { return events.size() >= 3; }));
    // The extra 30 ms would catch any duplicate event after the first three.
    testing::runMainLoopFor(30ms);
    // The key code signal fires first, then the modifiers signal, then the global notification.
    EXPECT_EQ(events, (std::vector<std::string>{"keyCode 122", "modifiers 2560", "posted"}));
    EXPECT_EQ(preferences.displayString(), "Alt+Shift+F1");

    // A new launch reads what was stored.
    EXPECT_EQ(ShortcutPreferences().displayString(), "Alt+Shift+F1");
}

TEST_F(ShortcutPreferencesTest, ResetToDefault) {
    ShortcutPreferences preferences;
    preferences.setHotkey(49, C::optionKey);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !preferences.isDefault(); }));
    int posts = 0;
    auto token = NotificationCenter::defaultCenter().observe(notifications::globalHotkeyDidChange, [&] { ++posts; });
    // Reset stores code 0 and 0x1100 and posts one notification, like any other change.
    preferences.resetToDefault();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return posts == 1; }));
    EXPECT_TRUE(preferences.isDefault());
    EXPECT_EQ(defaults().integerForKey(keyCodeKey, -1), 0);
    EXPECT_EQ(defaults().integerForKey(modifiersKey, -1), 0x1100);
}

TEST_F(ShortcutPreferencesTest, APendingChangeIsDroppedWithItsOwner) {
    int posts = 0;
    auto token = NotificationCenter::defaultCenter().observe(notifications::globalHotkeyDidChange, [&] { ++posts; });
    {
        ShortcutPreferences preferences;
        // The values are written at once, but the instance is destroyed before the loop can
        // publish them.
        preferences.setHotkey(1, C::cmdKey);
    }
    testing::runMainLoopFor(30ms);
    // No notification arrives from the destroyed instance, yet a new instance reads code 1 with
    // Command as Super+S.
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(ShortcutPreferences().displayString(), "Super+S");
}

}  // namespace
}  // namespace tavrin

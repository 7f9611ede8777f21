/*
 * Drives a real X display with xdotool to check that X11HotKeyCenter grabs Carbon-style hot keys
 * and runs their callbacks, and that DesktopIntegration registers the hot key stored in
 * ShortcutPreferences so it toggles the presentation. Key events arrive asynchronously, so each
 * typed key is followed by running the main loop until a counter or a state changes. A preference
 * change is awaited before registerHotKey is called again, because registration uses the stored
 * value.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <string>

#include "app/CarbonHotKey.hpp"
#include "DesktopFixture.hpp"
#include "app/DesktopIntegration.hpp"
#include "app/MenuBarPlaceholderContent.hpp"
#include "app/PopoverWindow.hpp"
#include "platform/hotkey/X11HotKeyCenter.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

void typeKey(const std::string& key) {
    // The command runs synchronously; the ASSERT fails if it cannot be spawned, and returns only
    // from this helper.
    std::string command = "xdotool key " + key;
    ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr));
}

TEST(HotKeyTest, GrabbedKeyArrivesAndAKeyCodeWithoutKeyRegistersNothing) {
    X11HotKeyCenter center;
    int presses = 0;
    // Option-Shift-F1 and Control-Command-S, under whatever lock keys.
    auto first = center.registerHotKey(CarbonHotKey::fromCarbon(122, 0x0800 | 0x0200), [&] { ++presses; });
    // The callbacks add 1 and 10, so the total shows which ones fired: 1 after the first key, 11
    // after both.
    auto second = center.registerHotKey(CarbonHotKey::fromCarbon(1, 0x1100), [&] { presses += 10; });
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    typeKey("alt+shift+F1");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return presses == 1; }));
    typeKey("ctrl+super+s");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return presses == 11; }));

    // A key code with no matching key makes registration return null instead of a handle.
    EXPECT_EQ(center.registerHotKey(CarbonHotKey::fromCarbon(52, 0x1100), [] {}), nullptr);
    EXPECT_EQ(center.registerHotKey(HotKey{"NoSuchKey", {}}, [] {}), nullptr);
}

TEST(HotKeyTest, TheStoredHotKeyTogglesThePresentationAndFollowsChanges) {
    testing::DesktopFixture fixture;
    X11HotKeyCenter center;
    ShortcutPreferences preferences;
    DesktopIntegration integration(*fixture.manager, center, preferences);
    fixture.manager->setup(&MenuBarPlaceholderContent::create);
    integration.registerHotKey();
    ASSERT_TRUE(integration.hasHotKey());
    int toggles = 0;
    auto observer =
        NotificationCenter::defaultCenter().observe(notifications::hotkeyToggleTriggered, [&] { ++toggles; });

    typeKey("ctrl+super+a");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return fixture.manager->isPresentationShown(); }));
    // Becoming active can take much longer than the default wait, hence the 20-second limit.
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return fixture.manager->popover()->is_active(); }, std::chrono::seconds(20)));
    // The grab of the key press itself must not count as the popover losing the focus.
    typeKey("ctrl+super+a");
    // Two toggles means the first press showed the presentation and the second hid it.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return toggles == 2; }));
    EXPECT_FALSE(fixture.manager->isPresentationShown());

    // A new hot key replaces the old one; a key code without a key leaves none.
    preferences.setHotkey(4, 0x0800 | 0x1000);  // Control-Option-H
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return preferences.carbonKeyCode() == 4; }));
    integration.registerHotKey();
    typeKey("ctrl+alt+h");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return toggles == 3; }));
    preferences.setHotkey(52, 0x1100);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return preferences.carbonKeyCode() == 52; }));
    integration.registerHotKey();
    // The second registration found no key, so the earlier Control-Option-H grab is not kept
    // either.
    EXPECT_FALSE(integration.hasHotKey());
}

}  // namespace
}  // namespace tavrin

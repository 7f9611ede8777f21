#include <gtest/gtest.h>

#include "app/KeysBeforeThePage.hpp"

namespace tavrin {
namespace {

using Owner = KeysBeforeThePage::Owner;

// Before the page can take the keyboard, every key meant for it is held, editing keys and
// chords the application does not use as much as letters; the window keeps Escape, Tab and the
// application's shortcuts (Ctrl+K still opens the palette, Escape still closes the popover).
TEST(KeysBeforeThePageTest, KeysForThePageAreHeldAndTheWindowKeepsItsOwn) {
    struct Case {
        guint keyval;
        bool isModifier;
        bool isShortcut;
        Owner owner;
    };
    const Case cases[] = {
        {GDK_KEY_a, false, false, Owner::page},
        {GDK_KEY_Return, false, false, Owner::page},
        {GDK_KEY_BackSpace, false, false, Owner::page},
        {GDK_KEY_Left, false, false, Owner::page},
        {GDK_KEY_Home, false, false, Owner::page},
        {GDK_KEY_Delete, false, false, Owner::page},
        {GDK_KEY_dead_acute, false, false, Owner::page},
        {GDK_KEY_v, false, false, Owner::page},  // Ctrl+V: no shortcut of the application
        {GDK_KEY_Shift_L, true, false, Owner::pageWhenBehindOthers},
        {GDK_KEY_ISO_Level3_Shift, true, false, Owner::pageWhenBehindOthers},
        {GDK_KEY_Escape, false, false, Owner::window},
        {GDK_KEY_Tab, false, false, Owner::window},
        {GDK_KEY_ISO_Left_Tab, false, false, Owner::window},
        {GDK_KEY_k, false, true, Owner::window},  // Ctrl+K
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeysBeforeThePage::owner(c.keyval, c.isModifier, c.isShortcut), c.owner) << gdk_keyval_name(c.keyval);
    }
}

}  // namespace
}  // namespace tavrin

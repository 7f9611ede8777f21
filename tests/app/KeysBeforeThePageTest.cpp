#include <gtest/gtest.h>

#include "app/KeysBeforeThePage.hpp"

namespace tavrin {
namespace {

// A key typed before the page can take it is held for the page when it types or edits; a
// shortcut chord, Escape or a key that types nothing is left to the window and the application
// (Ctrl+K still opens the palette, Escape still closes the popover).
TEST(KeysBeforeThePageTest, TypingIsHeldForThePageAndShortcutsStayWithTheWindow) {
    struct Case {
        guint keyval;
        GdkModifierType state;
        std::optional<std::string> typed;
    };
    const Case cases[] = {
        {GDK_KEY_a, GdkModifierType(0), "a"},
        {GDK_KEY_A, GDK_SHIFT_MASK, "A"},
        {GDK_KEY_a, GDK_LOCK_MASK, "a"},
        {GDK_KEY_eacute, GdkModifierType(0), "\xc3\xa9"},
        {GDK_KEY_space, GdkModifierType(0), " "},
        {GDK_KEY_BackSpace, GdkModifierType(0), "\b"},
        {GDK_KEY_Return, GdkModifierType(0), "\n"},
        {GDK_KEY_KP_Enter, GdkModifierType(0), "\n"},
        {GDK_KEY_Shift_L, GdkModifierType(0), std::nullopt},
        {GDK_KEY_Tab, GdkModifierType(0), std::nullopt},
        {GDK_KEY_Down, GdkModifierType(0), std::nullopt},
        {GDK_KEY_Escape, GdkModifierType(0), std::nullopt},
        {GDK_KEY_k, GDK_CONTROL_MASK, std::nullopt},
        {GDK_KEY_P, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK), std::nullopt},
        {GDK_KEY_1, GDK_ALT_MASK, std::nullopt},
        {GDK_KEY_a, GDK_SUPER_MASK, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeysBeforeThePage::typed(c.keyval, c.state), c.typed)
            << gdk_keyval_name(c.keyval) << " with modifiers " << c.state;
    }
}

}  // namespace
}  // namespace tavrin

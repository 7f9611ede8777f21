/*
 * Tests that CarbonHotKey::fromCarbon turns a stored Carbon key code into an X keysym name and its
 * modifier bits into HotKeyModifiers. Each key case is checked by asking X to resolve the returned
 * name, and unknown codes must yield an empty name.
 */
#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "app/CarbonHotKey.hpp"

namespace tavrin {
namespace {

// The stored Carbon codes become key names that X knows as the right keys.
TEST(CarbonHotKeyTest, MapsKeyCodesToKeyNamesAndUnknownCodesToNone) {
    struct Case {
        std::uint32_t code;
        KeySym keysym;  // NoSymbol: no key
    };
    const Case cases[] = {
        {0, XK_a},         {46, XK_m},
        {29, XK_0},        {25, XK_9},
        {50, XK_grave},    {36, XK_Return},
        {76, XK_KP_Enter}, {82, XK_KP_0},
        {92, XK_KP_9},     {122, XK_F1},
        {111, XK_F12},     {90, XK_F20},
        {123, XK_Left},    {74, XF86XK_AudioMute},
        {52, NoSymbol},    {66, NoSymbol},
        {127, NoSymbol},   {500, NoSymbol},
    };
    for (const auto& c : cases) {
        const auto name = CarbonHotKey::fromCarbon(c.code, 0).keysymName;
        if (c.keysym == NoSymbol) {
            // Codes with no key, including one as far out as 500, must give an empty name rather
            // than a guess.
            EXPECT_TRUE(name.empty()) << "key code " << c.code << " gave " << name;
        } else {
            // Any spelling that X resolves to the expected keysym passes.
            EXPECT_EQ(XStringToKeysym(name.c_str()), c.keysym) << "key code " << c.code << " gave " << name;
        }
    }
}

TEST(CarbonHotKeyTest, MapsCommandToSuperAndDropsOtherBits) {
    EXPECT_EQ(CarbonHotKey::fromCarbon(0, 0x1100).modifiers, (HotKeyModifiers{true, true, false, false}));
    EXPECT_EQ(CarbonHotKey::fromCarbon(0, 0x0A00).modifiers, (HotKeyModifiers{false, false, true, true}));
    // 0x1B00 is the union of the two masks above, so all four fields are set.
    EXPECT_EQ(CarbonHotKey::fromCarbon(0, 0x1B00).modifiers, (HotKeyModifiers{true, true, true, true}));
    // Bits outside 0x1B00 (the low byte, 0x0400, 0x2000) are ignored, leaving every field false.
    EXPECT_EQ(CarbonHotKey::fromCarbon(0, 0x00FF | 0x0400 | 0x2000).modifiers, HotKeyModifiers{});
}

}  // namespace
}  // namespace tavrin

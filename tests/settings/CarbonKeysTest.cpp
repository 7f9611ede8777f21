/*
 * Checks CarbonKeys, a table from Carbon virtual key codes (the macOS numbering) to X11 keysym
 * names and display names. It also checks conversions between KeyModifiers, Carbon modifier masks
 * and X11 core modifier masks. The tests walk every code below 127, check every name against
 * Xlib's XStringToKeysym, and round-trip all modifier combinations. They only read static data, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <set>

#include "settings/CarbonKeys.hpp"

namespace tavrin {
namespace {

namespace C = CarbonKeys;

// The codes that have no key.
const std::set<std::uint32_t> withoutKey = {52, 66, 68, 70, 77, 93, 94, 95, 102, 104, 108, 110, 112};

TEST(CarbonKeys, EveryCodeOfTheTableHasAKeyAndNoOther) {
    // Codes 0 to 126 are the table's range. Each code either has a key whose carbonKeyCode echoes
    // the input or is one of the listed gaps.
    for (std::uint32_t code = 0; code < 127; ++code) {
        const auto key = C::keyForCarbonKeyCode(code);
        EXPECT_EQ(key.has_value(), !withoutKey.count(code)) << code;
        if (key) {
            EXPECT_EQ(key->carbonKeyCode, code);
        }
    }
    // Codes at and above 127, up to the 32-bit maximum, give no key.
    for (std::uint32_t code : {127u, 128u, 200u, 0xffffu, 0xffffffffu}) EXPECT_FALSE(C::keyForCarbonKeyCode(code));
    // allKeys() lists exactly the codes that have a key: 127 − 13 = 114.
    EXPECT_EQ(C::allKeys().size(), 127u - withoutKey.size());
}

TEST(CarbonKeys, EveryKeysymNameIsKnownToXlib) {
    std::set<KeySym> keysyms;
    for (const auto& key : C::allKeys()) {
        // The name is copied into a std::string so that c_str() gives Xlib the NUL-terminated
        // string it expects.
        const KeySym keysym = XStringToKeysym(std::string(key.keysymName).c_str());
        // XStringToKeysym returns NoSymbol for a name Xlib does not know.
        EXPECT_NE(keysym, static_cast<KeySym>(NoSymbol)) << key.carbonKeyCode << " " << key.keysymName;
        EXPECT_FALSE(key.displayName.empty()) << key.carbonKeyCode;
        // Two codes never stand for the same keysym.
        EXPECT_TRUE(keysyms.insert(keysym).second) << key.keysymName;
    }
}

// The codes follow physical positions on the ANSI layout, not letters or numbers. Code 0 is a, 1
// is s and 6 is z. Digits and function keys are out of order: 22 is 6 but 23 is 5, and 122 is F1
// but 120 is F2.
TEST(CarbonKeys, TheAnsiLayout) {
    auto name = [](std::uint32_t code) { return std::string(C::keyForCarbonKeyCode(code)->keysymName); };
    auto shown = [](std::uint32_t code) { return std::string(C::keyForCarbonKeyCode(code)->displayName); };
    EXPECT_EQ(name(0), "a");
    EXPECT_EQ(shown(0), "A");
    EXPECT_EQ(name(1), "s");
    EXPECT_EQ(name(6), "z");
    EXPECT_EQ(name(46), "m");
    EXPECT_EQ(name(29), "0");
    EXPECT_EQ(name(22), "6");
    EXPECT_EQ(name(23), "5");
    EXPECT_EQ(name(36), "Return");
    EXPECT_EQ(name(48), "Tab");
    EXPECT_EQ(name(49), "space");
    EXPECT_EQ(shown(49), "Space");
    EXPECT_EQ(name(51), "BackSpace");
    EXPECT_EQ(name(117), "Delete");
    EXPECT_EQ(name(53), "Escape");
    EXPECT_EQ(name(76), "KP_Enter");
    EXPECT_EQ(name(82), "KP_0");
    EXPECT_EQ(name(92), "KP_9");
    EXPECT_EQ(shown(69), "Keypad +");
    EXPECT_EQ(name(122), "F1");
    EXPECT_EQ(name(120), "F2");
    EXPECT_EQ(name(90), "F20");
    EXPECT_EQ(shown(122), "F1");
    EXPECT_EQ(name(123), "Left");
    EXPECT_EQ(name(126), "Up");
    EXPECT_EQ(name(55), "Super_L");
    EXPECT_EQ(shown(55), "Super");
    EXPECT_EQ(shown(58), "Alt");
    EXPECT_EQ(shown(59), "Ctrl");
    EXPECT_EQ(shown(24), "=");
    EXPECT_EQ(shown(42), "\\");
    EXPECT_EQ(shown(50), "`");
}

TEST(CarbonKeys, LettersShowAsCapitals) {
    for (const auto& key : C::allKeys()) {
        // Only one-character alphabetic keysym names count as letters, so names such as "F1" or
        // "KP_0" are skipped.
        if (key.keysymName.size() == 1 && std::isalpha(static_cast<unsigned char>(key.keysymName[0]))) {
            EXPECT_EQ(key.displayName, std::string(1, static_cast<char>(std::toupper(key.keysymName[0]))));
        }
    }
}

TEST(CarbonKeys, KeysymNamesLeadBackToTheirCodes) {
    for (const auto& key : C::allKeys()) {
        // The reverse lookup must lead every table entry back to its own code.
        EXPECT_EQ(C::carbonKeyCodeForKeysymName(key.keysymName), key.carbonKeyCode) << key.keysymName;
    }
    // Upper-case "A" reaches code 0 too. Prior, Next and ISO_Left_Tab are X11 names for Page Up,
    // Page Down and Shift+Tab, and they map to 116, 121 and 48.
    EXPECT_EQ(C::carbonKeyCodeForKeysymName("A"), 0u);
    EXPECT_EQ(C::carbonKeyCodeForKeysymName("Prior"), 116u);
    EXPECT_EQ(C::carbonKeyCodeForKeysymName("Next"), 121u);
    EXPECT_EQ(C::carbonKeyCodeForKeysymName("ISO_Left_Tab"), 48u);
    // Names not in the table give nullopt, the empty string included.
    EXPECT_FALSE(C::carbonKeyCodeForKeysymName("F21"));
    EXPECT_FALSE(C::carbonKeyCodeForKeysymName(""));
    EXPECT_FALSE(C::carbonKeyCodeForKeysymName("Num_Lock"));
}

TEST(CarbonKeys, ModifierMasks) {
    // The masks are combined with OR: Ctrl 0x1000 plus Super 0x0100 gives 0x1100.
    EXPECT_EQ(C::carbonFromModifiers({KeyModifier::Ctrl, KeyModifier::Super}), 0x1100u);
    EXPECT_EQ(C::carbonFromModifiers({KeyModifier::Super}), 0x0100u);
    EXPECT_EQ(C::carbonFromModifiers({KeyModifier::Shift}), 0x0200u);
    EXPECT_EQ(C::carbonFromModifiers({KeyModifier::Alt}), 0x0800u);
    EXPECT_EQ(C::carbonFromModifiers({KeyModifier::Ctrl}), 0x1000u);
    // The loop covers all 16 combinations of the four modifier bits. It checks that
    // modifiersFromCarbon followed by carbonFromModifiers returns each combination unchanged.
    for (std::uint32_t mask = 0; mask < 16; ++mask) {
        const std::uint32_t carbon = ((mask & 1) ? C::cmdKey : 0) | ((mask & 2) ? C::shiftKey : 0) |
                                     ((mask & 4) ? C::optionKey : 0) | ((mask & 8) ? C::controlKey : 0);
        EXPECT_EQ(C::carbonFromModifiers(C::modifiersFromCarbon(carbon)), carbon);
    }
    // Other bits (Caps Lock 0x0400, the mouse button 0x0080) are dropped.
    EXPECT_EQ(C::carbonFromModifiers(C::modifiersFromCarbon(0x1100 | 0x0400 | 0x0080)), 0x1100u);
    EXPECT_EQ(C::modifiersFromCarbon(C::cmdKey), KeyModifiers{KeyModifier::Super});
    EXPECT_EQ(C::modifiersFromCarbon(C::optionKey), KeyModifiers{KeyModifier::Alt});
    EXPECT_EQ(C::modifiersFromCarbon(C::controlKey), KeyModifiers{KeyModifier::Ctrl});
}

TEST(CarbonKeys, X11MasksAreTheCoreOnes) {
    // X11 uses the core masks: Alt is Mod1 and Super is Mod4. Carbon 0x1100 passes through
    // KeyModifiers to ControlMask|Mod4Mask.
    EXPECT_EQ(C::x11MaskFromModifiers({KeyModifier::Shift}), static_cast<unsigned>(ShiftMask));
    EXPECT_EQ(C::x11MaskFromModifiers({KeyModifier::Ctrl}), static_cast<unsigned>(ControlMask));
    EXPECT_EQ(C::x11MaskFromModifiers({KeyModifier::Alt}), static_cast<unsigned>(Mod1Mask));
    EXPECT_EQ(C::x11MaskFromModifiers({KeyModifier::Super}), static_cast<unsigned>(Mod4Mask));
    EXPECT_EQ(C::x11MaskFromModifiers(C::modifiersFromCarbon(0x1100)), static_cast<unsigned>(ControlMask | Mod4Mask));
}

}  // namespace
}  // namespace tavrin

/*
 * Maps the stored Carbon key codes to X keysym names and display names, and back. The sorted keys
 * table is the single source: allKeys exposes it, keyForCarbonKeyCode binary-searches it by code,
 * and carbonKeyCodeForKeysymName scans it by name before trying the aliases.
 */
#include "settings/CarbonKeys.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace tavrin::CarbonKeys {
namespace {

using modifierNames::alt;
using modifierNames::ctrl;
using modifierNames::shift;
using modifierNames::super;

// The virtual key codes of the ANSI Mac keyboard and the key each one is on a PC keyboard.
// Display names follow Linux usage (words, as GTK's accelerator labels read) rather than the
// macOS glyphs; F-keys drop the macOS private-use prefix characters, which Linux fonts can't
// show. The Help key sits where PC keyboards have Insert, so code 114 is Insert.
constexpr std::array<Key, 114> keys = {{
    {0, "a", "A"},
    {1, "s", "S"},
    {2, "d", "D"},
    {3, "f", "F"},
    {4, "h", "H"},
    {5, "g", "G"},
    {6, "z", "Z"},
    {7, "x", "X"},
    {8, "c", "C"},
    {9, "v", "V"},
    {10, "section", "§"},
    {11, "b", "B"},
    {12, "q", "Q"},
    {13, "w", "W"},
    {14, "e", "E"},
    {15, "r", "R"},
    {16, "y", "Y"},
    {17, "t", "T"},
    {18, "1", "1"},
    {19, "2", "2"},
    {20, "3", "3"},
    {21, "4", "4"},
    {22, "6", "6"},
    {23, "5", "5"},
    {24, "equal", "="},
    {25, "9", "9"},
    {26, "7", "7"},
    {27, "minus", "-"},
    {28, "8", "8"},
    {29, "0", "0"},
    {30, "bracketright", "]"},
    {31, "o", "O"},
    {32, "u", "U"},
    {33, "bracketleft", "["},
    {34, "i", "I"},
    {35, "p", "P"},
    {36, "Return", "Return"},
    {37, "l", "L"},
    {38, "j", "J"},
    {39, "apostrophe", "'"},
    {40, "k", "K"},
    {41, "semicolon", ";"},
    {42, "backslash", "\\"},
    {43, "comma", ","},
    {44, "slash", "/"},
    {45, "n", "N"},
    {46, "m", "M"},
    {47, "period", "."},
    {48, "Tab", "Tab"},
    {49, "space", "Space"},
    {50, "grave", "`"},
    {51, "BackSpace", "Backspace"},
    {53, "Escape", "Escape"},
    {54, "Super_R", super},
    {55, "Super_L", super},
    {56, "Shift_L", shift},
    {57, "Caps_Lock", "Caps Lock"},
    {58, "Alt_L", alt},
    {59, "Control_L", ctrl},
    {60, "Shift_R", shift},
    {61, "Alt_R", alt},
    {62, "Control_R", ctrl},
    {63, "XF86Fn", "Fn"},
    {64, "F17", "F17"},
    {65, "KP_Decimal", "Keypad ."},
    {67, "KP_Multiply", "Keypad *"},
    {69, "KP_Add", "Keypad +"},
    {71, "Clear", "Clear"},
    {72, "XF86AudioRaiseVolume", "Volume Up"},
    {73, "XF86AudioLowerVolume", "Volume Down"},
    {74, "XF86AudioMute", "Mute"},
    {75, "KP_Divide", "Keypad /"},
    {76, "KP_Enter", "Keypad Enter"},
    {78, "KP_Subtract", "Keypad -"},
    {79, "F18", "F18"},
    {80, "F19", "F19"},
    {81, "KP_Equal", "Keypad ="},
    {82, "KP_0", "Keypad 0"},
    {83, "KP_1", "Keypad 1"},
    {84, "KP_2", "Keypad 2"},
    {85, "KP_3", "Keypad 3"},
    {86, "KP_4", "Keypad 4"},
    {87, "KP_5", "Keypad 5"},
    {88, "KP_6", "Keypad 6"},
    {89, "KP_7", "Keypad 7"},
    {90, "F20", "F20"},
    {91, "KP_8", "Keypad 8"},
    {92, "KP_9", "Keypad 9"},
    {96, "F5", "F5"},
    {97, "F6", "F6"},
    {98, "F7", "F7"},
    {99, "F3", "F3"},
    {100, "F8", "F8"},
    {101, "F9", "F9"},
    {103, "F11", "F11"},
    {105, "F13", "F13"},
    {106, "F16", "F16"},
    {107, "F14", "F14"},
    {109, "F10", "F10"},
    {111, "F12", "F12"},
    {113, "F15", "F15"},
    {114, "Insert", "Insert"},
    {115, "Home", "Home"},
    {116, "Page_Up", "Page Up"},
    {117, "Delete", "Delete"},
    {118, "F4", "F4"},
    {119, "End", "End"},
    {120, "F2", "F2"},
    {121, "Page_Down", "Page Down"},
    {122, "F1", "F1"},
    {123, "Left", "Left"},
    {124, "Right", "Right"},
    {125, "Down", "Down"},
    {126, "Up", "Up"},
}};

// keyForCarbonKeyCode's binary search needs ascending codes; a row out of order fails the build
// here.
static_assert(std::is_sorted(keys.begin(), keys.end(),
                             [](const Key& a, const Key& b) { return a.carbonKeyCode < b.carbonKeyCode; }));

// Other names of the same keysyms, as GDK or a shifted key press may report them.
struct Alias {
    // The other name, e.g. "Prior" for the key keys calls "Page_Up".
    std::string_view keysymName;
    // Each alias's code (116, 121, 48, 114) has a row in keys, so keyForCarbonKeyCode can show
    // what the alias resolves to.
    std::uint32_t carbonKeyCode;
};
// Searched only after keys misses, so "Next" gives 121, the same code as "Page_Down".
constexpr std::array<Alias, 4> aliases = {{
    {"Prior", 116},
    {"Next", 121},
    {"ISO_Left_Tab", 48},
    {"Help", 114},
}};

}  // namespace

// A view of the static array of 114 keys, valid for the program's life.
std::span<const Key> allKeys() { return keys; }

std::optional<Key> keyForCarbonKeyCode(std::uint32_t carbonKeyCode) {
    // Finds the first key whose code is not below the one asked for: 52 has no row and lands on 53
    // (Escape), 200 lands on end().
    auto found = std::lower_bound(keys.begin(), keys.end(), carbonKeyCode,
                                  [](const Key& key, std::uint32_t code) { return key.carbonKeyCode < code; });
    // Rejects both misses: past the end, or a neighbouring code.
    if (found == keys.end() || found->carbonKeyCode != carbonKeyCode) return std::nullopt;
    return *found;
}

std::optional<std::uint32_t> carbonKeyCodeForKeysymName(std::string_view keysymName) {
    std::string_view name = keysymName;
    // Zero-filled buffer for a lowered letter; it outlives every use of name inside this function.
    char lowered[2] = {};
    // Only a single letter is lowered: "A" becomes "a" (code 0). Longer names such as "Return" or
    // "KP_Add" keep their case and must match exactly; digits and punctuation pass through as they
    // are.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        lowered[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        name = std::string_view(lowered, 1);
    }
    // A linear scan of the 114 rows; the first row with the name wins.
    for (const Key& key : keys) {
        if (key.keysymName == name) return key.carbonKeyCode;
    }
    for (const Alias& alias : aliases) {
        if (alias.keysymName == name) return alias.carbonKeyCode;
    }
    // A name in neither table, such as "Print", yields nothing.
    return std::nullopt;
}

}  // namespace tavrin::CarbonKeys

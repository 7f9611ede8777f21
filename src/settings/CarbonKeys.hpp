#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "settings/KeyModifiers.hpp"

// The pure part of the global hot-key facility: the stored Carbon key codes and
// modifier masks, what they mean on a Linux keyboard, and how they are shown. Registering the
// hot key with the desktop lives in the platform layer and uses the keysym names given here.
namespace tavrin::CarbonKeys {

// Carbon modifier mask bits, as stored under "globalHotkeyCarbonModifiers".
inline constexpr std::uint32_t cmdKey = 0x0100;
inline constexpr std::uint32_t shiftKey = 0x0200;
inline constexpr std::uint32_t optionKey = 0x0800;
inline constexpr std::uint32_t controlKey = 0x1000;

// The Linux meaning of each Carbon modifier: Command is Super, Option is Alt,
// Control is Ctrl, Shift is Shift. Bits outside the four are dropped.
constexpr KeyModifiers modifiersFromCarbon(std::uint32_t mask) {
    KeyModifiers result;
    if (mask & controlKey) result = result.with(KeyModifier::Ctrl);
    if (mask & optionKey) result = result.with(KeyModifier::Alt);
    if (mask & shiftKey) result = result.with(KeyModifier::Shift);
    if (mask & cmdKey) result = result.with(KeyModifier::Super);
    return result;
}

// The inverse: a modifier set as a Carbon mask.
constexpr std::uint32_t carbonFromModifiers(KeyModifiers modifiers) {
    std::uint32_t mask = 0;
    if (modifiers.contains(KeyModifier::Ctrl)) mask |= controlKey;
    if (modifiers.contains(KeyModifier::Alt)) mask |= optionKey;
    if (modifiers.contains(KeyModifier::Shift)) mask |= shiftKey;
    if (modifiers.contains(KeyModifier::Super)) mask |= cmdKey;
    return mask;
}

// The core X11 modifier masks (X.h: ShiftMask, ControlMask, Mod1Mask, Mod4Mask), for the
// platform layer's XGrabKey; Alt is Mod1 and Super is Mod4 on the usual keyboard maps.
inline constexpr unsigned int x11ShiftMask = 1u << 0;
inline constexpr unsigned int x11ControlMask = 1u << 2;
inline constexpr unsigned int x11Mod1Mask = 1u << 3;
inline constexpr unsigned int x11Mod4Mask = 1u << 6;

constexpr unsigned int x11MaskFromModifiers(KeyModifiers modifiers) {
    unsigned int mask = 0;
    if (modifiers.contains(KeyModifier::Shift)) mask |= x11ShiftMask;
    if (modifiers.contains(KeyModifier::Ctrl)) mask |= x11ControlMask;
    if (modifiers.contains(KeyModifier::Alt)) mask |= x11Mod1Mask;
    if (modifiers.contains(KeyModifier::Super)) mask |= x11Mod4Mask;
    return mask;
}

// One key that a Carbon key code stands for.
struct Key {
    std::uint32_t carbonKeyCode;
    // The X keysym name, usable with XStringToKeysym and gdk_keyval_from_name: "a", "F1",
    // "Return", "KP_Add".
    std::string_view keysymName;
    // What the user reads: "A", "F1", "Return", "Keypad +".
    std::string_view displayName;
};

// Every Carbon key code that has a key, in ascending order of the code.
std::span<const Key> allKeys();

// The key of a Carbon key code; nothing for a code without one (52, 66, 68, 70, 77, 93, 94, 95,
// 102, 104, 108, 110, 112 and 127 upward).
std::optional<Key> keyForCarbonKeyCode(std::uint32_t carbonKeyCode);

// The Carbon key code of an X keysym name (the hot-key recorder's way back from a key press);
// nothing for a keysym that no Carbon code stands for. Letters match in either case.
std::optional<std::uint32_t> carbonKeyCodeForKeysymName(std::string_view keysymName);

}  // namespace tavrin::CarbonKeys

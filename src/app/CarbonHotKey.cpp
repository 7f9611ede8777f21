/*
 * Turns a stored Carbon key code and modifier mask into a HotKey by looking up the key name and
 * setting each of the four modifier flags from the decoded set.
 */
#include "app/CarbonHotKey.hpp"

#include "settings/CarbonKeys.hpp"

namespace tavrin {

HotKey CarbonHotKey::fromCarbon(std::uint32_t carbonKeyCode, std::uint32_t carbonModifiers) {
    HotKey hotKey;
    // An unknown code leaves keysymName empty.
    if (auto key = CarbonKeys::keyForCarbonKeyCode(carbonKeyCode)) hotKey.keysymName = std::string(key->keysymName);
    const KeyModifiers modifiers = CarbonKeys::modifiersFromCarbon(carbonModifiers);
    hotKey.modifiers.super = modifiers.contains(KeyModifier::Super);
    hotKey.modifiers.control = modifiers.contains(KeyModifier::Ctrl);
    hotKey.modifiers.alt = modifiers.contains(KeyModifier::Alt);
    hotKey.modifiers.shift = modifiers.contains(KeyModifier::Shift);
    return hotKey;
}

}  // namespace tavrin

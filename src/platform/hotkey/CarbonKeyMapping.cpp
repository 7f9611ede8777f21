/*
 * Maps the stored hot key's Carbon values to the X side: a key code becomes an X keysym through
 * CarbonKeys' key table and the keysym's name, and a modifier mask becomes the four
 * HotKeyModifiers flags.
 */
#include "platform/hotkey/CarbonKeyMapping.hpp"

#include <string>

#include <X11/Xlib.h>

#include "settings/CarbonKeys.hpp"

namespace tavrin {

std::optional<unsigned long> CarbonKeyMapping::keysymForKeyCode(std::uint32_t carbonKeyCode) {
    auto key = CarbonKeys::keyForCarbonKeyCode(carbonKeyCode);
    if (!key) return std::nullopt;
    // A table name that Xlib does not know yields NoSymbol and is treated like a missing key.
    KeySym keysym = XStringToKeysym(std::string(key->keysymName).c_str());
    if (keysym == NoSymbol) return std::nullopt;
    return keysym;
}

HotKeyModifiers CarbonKeyMapping::modifiersForMask(std::uint32_t carbonModifiers) {
    KeyModifiers modifiers = CarbonKeys::modifiersFromCarbon(carbonModifiers);
    HotKeyModifiers result;
    result.super = modifiers.contains(KeyModifier::Super);
    result.control = modifiers.contains(KeyModifier::Ctrl);
    result.alt = modifiers.contains(KeyModifier::Alt);
    result.shift = modifiers.contains(KeyModifier::Shift);
    return result;
}

}  // namespace tavrin

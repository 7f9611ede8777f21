#pragma once

#include <gdkmm/enums.h>

#include "settings/KeyModifiers.hpp"

namespace tavrin {

// The modifier keys held in a GDK key event, as the shortcut tables name them.
inline KeyModifiers heldModifiers(Gdk::ModifierType state) {
    KeyModifiers held;
    if ((state & Gdk::ModifierType::CONTROL_MASK) != Gdk::ModifierType{}) held = held.with(KeyModifier::Ctrl);
    if ((state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{}) held = held.with(KeyModifier::Shift);
    if ((state & Gdk::ModifierType::ALT_MASK) != Gdk::ModifierType{}) held = held.with(KeyModifier::Alt);
    if ((state & Gdk::ModifierType::SUPER_MASK) != Gdk::ModifierType{}) held = held.with(KeyModifier::Super);
    return held;
}

}  // namespace tavrin

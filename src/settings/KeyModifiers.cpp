/*
 * Maps each modifier to its display and GTK accelerator spellings and builds shortcut text from a
 * held set: displayNames filters an ordering by what is held, and joinDisplayParts joins the parts
 * with the separator.
 */
#include "settings/KeyModifiers.hpp"

namespace tavrin {

std::string_view displayName(KeyModifier modifier) {
    switch (modifier) {
        case KeyModifier::Ctrl: return modifierNames::ctrl;
        case KeyModifier::Shift: return modifierNames::shift;
        case KeyModifier::Alt: return modifierNames::alt;
        case KeyModifier::Super: return modifierNames::super;
    }
    // Reached only for a value outside the four enumerators, which gets an empty name.
    return {};
}

std::string_view acceleratorName(KeyModifier modifier) {
    switch (modifier) {
        case KeyModifier::Ctrl: return "<Control>";
        case KeyModifier::Shift: return "<Shift>";
        case KeyModifier::Alt: return "<Alt>";
        case KeyModifier::Super: return "<Super>";
    }
    return {};
}

// Held {Shift, Ctrl} with order {Ctrl, Shift, Alt} gives {"Ctrl", "Shift"}; a held modifier that
// is absent from order is dropped.
std::vector<std::string> displayNames(KeyModifiers held, std::span<const KeyModifier> order) {
    std::vector<std::string> names;
    for (KeyModifier modifier : order) {
        if (held.contains(modifier)) names.emplace_back(displayName(modifier));
    }
    return names;
}

std::string joinDisplayParts(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += modifierNames::separator;
        text += part;
    }
    return text;
}

}  // namespace tavrin

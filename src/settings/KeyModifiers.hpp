#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The modifier keys of a Linux keyboard, toolkit-neutral. The app layer converts them to GDK
// or X11 masks; the design's macOS modifiers map onto them in AppShortcuts (in-app keys) and
// CarbonKeys (the global hot key).
enum class KeyModifier : std::uint8_t {
    Ctrl = 1u << 0,
    Shift = 1u << 1,
    Alt = 1u << 2,
    Super = 1u << 3,
};

// A set of modifier keys.
class KeyModifiers {
public:
    constexpr KeyModifiers() = default;
    constexpr KeyModifiers(std::initializer_list<KeyModifier> modifiers) {
        for (KeyModifier m : modifiers) bits_ |= static_cast<std::uint8_t>(m);
    }
    constexpr explicit KeyModifiers(KeyModifier modifier) : bits_(static_cast<std::uint8_t>(modifier)) {}

    constexpr bool contains(KeyModifier modifier) const { return (bits_ & static_cast<std::uint8_t>(modifier)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::uint8_t bits() const { return bits_; }
    constexpr KeyModifiers with(KeyModifier modifier) const {
        KeyModifiers result = *this;
        result.bits_ |= static_cast<std::uint8_t>(modifier);
        return result;
    }

    constexpr bool operator==(const KeyModifiers&) const = default;

private:
    std::uint8_t bits_ = 0;
};

// The one place that names the modifiers, as the user reads them and as GTK accelerators
// spell them.
namespace modifierNames {
inline constexpr std::string_view ctrl = "Ctrl";
inline constexpr std::string_view shift = "Shift";
inline constexpr std::string_view alt = "Alt";
inline constexpr std::string_view super = "Super";
// Between the parts of a shortcut's display text: "Ctrl+Shift+W".
inline constexpr std::string_view separator = "+";
}  // namespace modifierNames

// "Ctrl", "Shift", "Alt" or "Super".
std::string_view displayName(KeyModifier modifier);
// "<Control>", "<Shift>", "<Alt>" or "<Super>", as gtk_accelerator_parse reads them.
std::string_view acceleratorName(KeyModifier modifier);

// The display names of the modifiers in `held`, in the order of `order`.
std::vector<std::string> displayNames(KeyModifiers held, std::span<const KeyModifier> order);

// The parts joined by the separator: {"Ctrl", "K"} gives "Ctrl+K".
std::string joinDisplayParts(const std::vector<std::string>& parts);

}  // namespace tavrin

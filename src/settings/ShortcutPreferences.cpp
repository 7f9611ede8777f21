#include "settings/ShortcutPreferences.hpp"

#include <limits>
#include <memory>
#include <optional>

#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {
namespace {

std::unique_ptr<ShortcutPreferences>& sharedSlot() {
    static std::unique_ptr<ShortcutPreferences> instance;
    return instance;
}

// The stored integer when there is one that an unsigned 32-bit value can hold. An absent key, a
// value of another type and an integer out of range all read as absent.
std::optional<std::uint32_t> storedUInt32(const UserDefaults& defaults, const char* key) {
    constexpr std::int64_t absent = -1;
    const std::int64_t value = defaults.integerForKey(key, absent);
    if (value < 0 || value > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

ShortcutPreferences::ShortcutPreferences(UserDefaults* defaults) : defaults_(defaults) {
    // A missing key code reads as 0, a missing mask as the default mask (not as 0).
    carbonKeyCode_ = storedUInt32(this->defaults(), keyCodeDefaultsKey).value_or(defaultKeyCode);
    carbonModifiers_ = storedUInt32(this->defaults(), modifiersDefaultsKey).value_or(defaultModifiers);
}

ShortcutPreferences& ShortcutPreferences::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<ShortcutPreferences>();
    return *slot;
}

void ShortcutPreferences::resetSharedForTesting() { sharedSlot().reset(); }

UserDefaults& ShortcutPreferences::defaults() const { return defaults_ ? *defaults_ : UserDefaults::standard(); }

std::vector<std::string> ShortcutPreferences::modifierSymbols(std::uint32_t modifiers) {
    static constexpr KeyModifier order[] = {KeyModifier::Ctrl, KeyModifier::Alt, KeyModifier::Shift,
                                            KeyModifier::Super};
    return displayNames(CarbonKeys::modifiersFromCarbon(modifiers), order);
}

std::string ShortcutPreferences::displayString(std::uint32_t keyCode, std::uint32_t modifiers) {
    std::vector<std::string> parts = modifierSymbols(modifiers);
    const auto key = CarbonKeys::keyForCarbonKeyCode(keyCode);
    parts.emplace_back(key ? std::string(key->displayName) : std::string("?"));
    return joinDisplayParts(parts);
}

bool ShortcutPreferences::isDefault() const {
    return carbonKeyCode_ == defaultKeyCode && carbonModifiers_ == defaultModifiers;
}

void ShortcutPreferences::setHotkey(std::uint32_t keyCode, std::uint32_t modifiers) {
    auto& store = defaults();
    // Both halves or neither: a key code saved without its modifiers would be another hot key.
    const auto previousKeyCode = store.integerForKey(keyCodeDefaultsKey, carbonKeyCode_);
    if (!store.setInteger(keyCodeDefaultsKey, keyCode)) return;
    if (!store.setInteger(modifiersDefaultsKey, modifiers)) {
        store.setInteger(keyCodeDefaultsKey, previousKeyCode);
        return;
    }
    MainQueue::async(lifetime_.wrap([this, keyCode, modifiers]() {
        carbonKeyCode_ = keyCode;
        keyCodeChanged_.emit();
        carbonModifiers_ = modifiers;
        modifiersChanged_.emit();
        NotificationCenter::defaultCenter().post(notifications::globalHotkeyDidChange);
    }));
}

}  // namespace tavrin

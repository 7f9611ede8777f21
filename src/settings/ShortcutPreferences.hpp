#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "settings/CarbonKeys.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

class UserDefaults;

// The global hot key that summons the menu-bar presentation: one Carbon key code
// and a Carbon modifier mask, stored in the user defaults. It publishes both values, posts
// "globalHotkeyDidChange" after a change and renders them for display with Linux names
// (Command is Super, Option is Alt, Control is Ctrl): the default reads "Ctrl+Super+A". It never
// registers anything; the app layer does, from these values. Main thread only.
class ShortcutPreferences {
public:
    static constexpr const char* keyCodeDefaultsKey = "globalHotkeyCarbonKeyCode";
    static constexpr const char* modifiersDefaultsKey = "globalHotkeyCarbonModifiers";
    // Control plus Command: 0x1100.
    static constexpr std::uint32_t defaultModifiers =
        CarbonKeys::carbonFromModifiers({KeyModifier::Ctrl, KeyModifier::Super});
    static constexpr std::uint32_t defaultKeyCode = 0;  // A

    // Reads the two values from `defaults`, or from UserDefaults::standard() (looked up at
    // every use) when none is given.
    explicit ShortcutPreferences(UserDefaults* defaults = nullptr);

    static ShortcutPreferences& shared();
    static void resetSharedForTesting();

    std::uint32_t carbonKeyCode() const { return carbonKeyCode_; }
    std::uint32_t carbonModifiers() const { return carbonModifiers_; }
    // Fire every time the published value is set, key code first.
    sigc::signal<void()>& signalCarbonKeyCodeChanged() { return keyCodeChanged_; }
    sigc::signal<void()>& signalCarbonModifiersChanged() { return modifiersChanged_; }

    // One word per modifier held, in the order Ctrl, Alt, Shift, Super (the design's ⌃⌥⇧⌘).
    std::vector<std::string> modifierSymbols() const { return modifierSymbols(carbonModifiers_); }
    // The modifier words and the key's display name joined by "+" ("Ctrl+Super+A"); "?" for a
    // key code without a key.
    std::string displayString() const { return displayString(carbonKeyCode_, carbonModifiers_); }
    bool isDefault() const;

    // Stores the new values at once; the published values change and "globalHotkeyDidChange" is
    // posted in a main-loop task after the call returns.
    void setHotkey(std::uint32_t keyCode, std::uint32_t modifiers);
    void resetToDefault() { setHotkey(defaultKeyCode, defaultModifiers); }

    // The same for any mask and key code (the hot-key recorder shows a key before storing it).
    static std::vector<std::string> modifierSymbols(std::uint32_t modifiers);
    static std::string displayString(std::uint32_t keyCode, std::uint32_t modifiers);

private:
    UserDefaults& defaults() const;

    UserDefaults* defaults_;
    std::uint32_t carbonKeyCode_ = defaultKeyCode;
    std::uint32_t carbonModifiers_ = defaultModifiers;
    sigc::signal<void()> keyCodeChanged_;
    sigc::signal<void()> modifiersChanged_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

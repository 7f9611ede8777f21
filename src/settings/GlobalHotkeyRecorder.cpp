/*
 * Turns key presses into a new global hot key while the editor listens. decide classifies one
 * press, and handleKeyPress acts on that verdict by storing a captured key through
 * ShortcutPreferences or showing the rejection text. setListening is the one place that changes
 * the listening flag, clears the rejection and emits changed_.
 */
#include "settings/GlobalHotkeyRecorder.hpp"

#include <array>

#include "settings/CarbonKeys.hpp"
#include "settings/ShortcutPreferences.hpp"

namespace tavrin {
namespace {

// Keys that only modify others; pressing one on its way to a combination is passed on.
constexpr std::array<std::string_view, 22> modifierKeys = {
    "Shift_L",  "Shift_R",          "Control_L",        "Control_R",   "Alt_L",   "Alt_R",          "Meta_L",
    "Meta_R",   "Super_L",          "Super_R",          "Hyper_L",     "Hyper_R", "Caps_Lock",      "Shift_Lock",
    "Num_Lock", "ISO_Level3_Shift", "ISO_Level5_Shift", "Mode_switch", "XF86Fn",  "ISO_Next_Group", "ISO_Prev_Group",
    "Multi_key"};

bool isModifierKey(std::string_view keysymName) {
    for (auto name : modifierKeys) {
        if (name == keysymName) return true;
    }
    return false;
}

}  // namespace

// Plain keys and bare modifiers pass on before any lookup, so ordinary typing still reaches the
// window. For example, "a" with nothing held passes on, "Shift_L" with Shift held passes on, and
// "a" with Ctrl and Super held is captured with its Carbon key code and Carbon modifier mask.
GlobalHotkeyRecorder::Decision GlobalHotkeyRecorder::decide(std::string_view keysymName, KeyModifiers held) {
    if (held.empty() || isModifierKey(keysymName)) return {};
    const auto keyCode = CarbonKeys::carbonKeyCodeForKeysymName(keysymName);
    // Keys the Carbon table has but that act as modifiers (Caps Lock, Fn) are passed on above.
    if (!keyCode) return {Decision::Kind::reject, 0, 0};
    return {Decision::Kind::capture, *keyCode, CarbonKeys::carbonFromModifiers(held)};
}

GlobalHotkeyRecorder::GlobalHotkeyRecorder(ShortcutPreferences& preferences) : preferences_(preferences) {}

void GlobalHotkeyRecorder::setListening(bool listening) {
    // The early return is skipped while a rejection shows, so cancelling or restarting still
    // clears the message and notifies.
    if (isListening_ == listening && rejection_.empty()) return;
    isListening_ = listening;
    rejection_.clear();
    changed_.emit();
}

void GlobalHotkeyRecorder::startListening() {
    if (isListening_) return;
    setListening(true);
}

void GlobalHotkeyRecorder::cancel() { setListening(false); }

void GlobalHotkeyRecorder::resetToDefault() {
    preferences_.resetToDefault();
    setListening(false);
}

bool GlobalHotkeyRecorder::handleKeyPress(std::string_view keysymName, KeyModifiers held) {
    if (!isListening_) return false;
    const Decision decision = decide(keysymName, held);
    switch (decision.kind) {
        case Decision::Kind::passOn: return false;
        case Decision::Kind::reject:
            // Listening continues after a rejection so the next press can try again; returning
            // true keeps the refused press from the window.
            rejection_ = unsupportedKeyText;
            changed_.emit();
            return true;
        case Decision::Kind::capture:
            preferences_.setHotkey(decision.carbonKeyCode, decision.carbonModifiers);
            setListening(false);
            return true;
    }
    return false;
}

}  // namespace tavrin

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sigc++/signal.h>

#include "settings/KeyModifiers.hpp"

namespace tavrin {

class ShortcutPreferences;

// The rules of the global hot-key editor: whether it listens, which key presses it takes as the
// new hot key, and storing or resetting the hot key through ShortcutPreferences. The view feeds
// it key presses while it is on screen and shows its state. Main thread only.
class GlobalHotkeyRecorder {
public:
    static constexpr const char* unsupportedKeyText =
        "That key can't be a global hot key. Try a letter, a digit or a function key.";

    // What one key press means while listening.
    struct Decision {
        enum class Kind {
            passOn,   // no Ctrl, Alt, Shift or Super held, or a modifier key itself
            capture,  // the new hot key
            reject,   // a modified key that no stored key code stands for
        };
        Kind kind = Kind::passOn;
        std::uint32_t carbonKeyCode = 0;
        std::uint32_t carbonModifiers = 0;

        bool operator==(const Decision&) const = default;
    };

    // `keysymName` is the X keysym name of the pressed key without Shift applied ("a", "1",
    // "F5", "space"); `held` the modifiers held with it.
    static Decision decide(std::string_view keysymName, KeyModifiers held);

    explicit GlobalHotkeyRecorder(ShortcutPreferences& preferences);

    bool isListening() const { return isListening_; }
    // Why the last key press was refused, or empty.
    const std::string& rejection() const { return rejection_; }
    sigc::signal<void()>& signalChanged() { return changed_; }

    // A click on the field, or the editor coming on screen.
    void startListening();
    // "Cancel": stops listening, stores nothing.
    void cancel();
    // "Reset to Default": stores Ctrl+Super+A and stops listening.
    void resetToDefault();
    // One key press while the editor is on screen. Returns whether it was taken (the caller
    // then keeps it from the rest of the window). Ignored while not listening.
    bool handleKeyPress(std::string_view keysymName, KeyModifiers held);

private:
    void setListening(bool listening);

    ShortcutPreferences& preferences_;
    bool isListening_ = false;
    std::string rejection_;
    sigc::signal<void()> changed_;
};

}  // namespace tavrin

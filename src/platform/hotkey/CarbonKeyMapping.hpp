#pragma once

#include <cstdint>
#include <optional>

namespace tavrin {

// The modifier keys of a global hot key, independent of the windowing system.
struct HotKeyModifiers {
    bool super = false;
    bool control = false;
    bool alt = false;
    bool shift = false;

    bool operator==(const HotKeyModifiers&) const = default;
};

// The stored hot key keeps Carbon virtual key codes and modifier masks; this turns the key table
// of the preferences into X keysyms and our modifiers (Command → Super, Control → Ctrl,
// Option → Alt, Shift → Shift).
class CarbonKeyMapping {
public:
    static constexpr std::uint32_t cmdKey = 0x0100;
    static constexpr std::uint32_t shiftKey = 0x0200;
    static constexpr std::uint32_t optionKey = 0x0800;
    static constexpr std::uint32_t controlKey = 0x1000;

    // The X keysym for a Carbon key code; nothing for a code with no key.
    static std::optional<unsigned long> keysymForKeyCode(std::uint32_t carbonKeyCode);
    // Bits other than the four modifiers are dropped.
    static HotKeyModifiers modifiersForMask(std::uint32_t carbonModifiers);
};

}  // namespace tavrin

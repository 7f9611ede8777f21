#pragma once

#include <cstdint>

#include "platform/hotkey/HotKey.hpp"

namespace tavrin {

// The stored hot key keeps Carbon virtual key codes and modifier masks; the desktop's facility
// takes key names. This turns one into the other (Command → Super, Control → Ctrl, Option → Alt,
// Shift → Shift).
class CarbonHotKey {
public:
    // A code with no key gives an empty key name; bits other than the four modifiers are dropped.
    static HotKey fromCarbon(std::uint32_t carbonKeyCode, std::uint32_t carbonModifiers);
};

}  // namespace tavrin

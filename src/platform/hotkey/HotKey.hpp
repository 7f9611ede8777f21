#pragma once

#include <string>

namespace tavrin {

// The modifier keys of a global hot key, independent of the windowing system.
struct HotKeyModifiers {
    bool super = false;
    bool control = false;
    bool alt = false;
    bool shift = false;

    bool operator==(const HotKeyModifiers&) const = default;
};

// A global hot key as the desktop names it: the key's X keysym name ("a", "F1", "Return"), empty
// for a key that has none, and the modifiers held with it.
struct HotKey {
    std::string keysymName;
    HotKeyModifiers modifiers;

    bool operator==(const HotKey&) const = default;
};

}  // namespace tavrin

#pragma once

#include <string>
#include <vector>

namespace tavrin {

// One row of the keyboard-shortcuts sheet and one titled group of rows: plain values the sheet's
// view model builds and filters.
struct Shortcut {
    std::string name;
    // The modifier names in display order ("Ctrl", "Shift").
    std::vector<std::string> modifiers;
    // The key as stored: a lower-case letter, a digit or ",", or the global hot key's display
    // name. Shown upper-cased.
    std::string key;

    bool operator==(const Shortcut&) const = default;
};

struct ShortcutSection {
    // The title; also what the sheet remembers a collapsed section by.
    std::string name;
    // The symbol shown before the title.
    std::string icon;
    std::vector<Shortcut> shortcuts;

    bool operator==(const ShortcutSection&) const = default;
};

}  // namespace tavrin

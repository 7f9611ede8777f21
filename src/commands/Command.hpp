#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "commands/CommandAction.hpp"

namespace tavrin {

// One entry of the command palette: what its row shows and what choosing it does. Two
// commands are the same entry exactly when their ids are equal; every load makes new ids.
struct Command {
    std::string id;
    std::string title;
    std::optional<std::string> subtitle;
    std::string iconName;  // a symbol name (see SymbolIcons)
    std::optional<std::string> shortcutKey;
    // True: `shortcutKey` is a Ctrl-key shortcut, shown with "Ctrl+" in front; false: an alias
    // shown as stored.
    bool isKeyboardShortcut = false;
    CommandAction action;

    // An id never given before in this process.
    static std::string makeId();
    // The text of the key badge, or none without a key.
    std::optional<std::string> badgeText() const;

    bool operator==(const Command& other) const { return id == other.id; }
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::Command> {
    std::size_t operator()(const tavrin::Command& command) const noexcept {
        return std::hash<std::string>()(command.id);
    }
};

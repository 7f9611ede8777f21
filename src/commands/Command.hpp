#pragma once

#include <optional>
#include <string>

#include "commands/CommandAction.hpp"

namespace tavrin {

// One entry of the command palette.
struct Command {
    std::string id;
    std::string title;
    std::optional<std::string> subtitle;
    std::string iconName;  // a symbol name (see SymbolIcons)
    std::optional<std::string> shortcutKey;
    bool isKeyboardShortcut = false;
    CommandAction action;
};

}  // namespace tavrin

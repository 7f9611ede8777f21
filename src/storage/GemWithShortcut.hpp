#pragma once

#include <optional>
#include <string>

#include "storage/Gem.hpp"

namespace tavrin {

// A gem with the key of its shortcut row, for lists; never stored.
struct GemWithShortcut {
    Gem gem;
    std::optional<std::string> shortcutKey;

    const std::string& id() const { return gem.gemId; }
};

}  // namespace tavrin

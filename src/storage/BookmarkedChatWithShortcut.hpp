#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/BookmarkedChat.hpp"

namespace tavrin {

// A bookmark with its shortcut key, for lists.
struct BookmarkedChatWithShortcut {
    BookmarkedChat chat;
    std::optional<std::string> shortcutKey;

    // The chat's id, or 0 when it has none.
    std::int64_t id() const { return chat.id.value_or(0); }
};

}  // namespace tavrin

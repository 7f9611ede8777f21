/*
 * Creates process-unique command ids and the text of a command's key badge.
 */
#include "commands/Command.hpp"

#include <atomic>
#include <cstdint>

namespace tavrin {

std::string Command::makeId() {
    // Relaxed order suffices: only uniqueness matters, giving "command-1", "command-2" and so on.
    static std::atomic<std::uint64_t> next{1};
    return "command-" + std::to_string(next.fetch_add(1, std::memory_order_relaxed));
}

std::optional<std::string> Command::badgeText() const {
    if (!shortcutKey) return std::nullopt;
    // Key "E" as a shortcut shows "Ctrl+E"; alias "b2" shows "b2".
    return isKeyboardShortcut ? "Ctrl+" + *shortcutKey : *shortcutKey;
}

}  // namespace tavrin

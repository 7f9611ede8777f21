/*
 * Builds the user-readable text of a refused gem change from its case and key, so the message, the
 * case and the key are set together in one construction.
 */
#include "library/GemError.hpp"

#include "library/GemShortcutHandler.hpp"

namespace tavrin {

GemError::GemError(Case errorCase, std::string key)
    : std::runtime_error(describe(errorCase, key)), case_(errorCase), key_(std::move(key)) {}

std::string GemError::describe(Case errorCase, const std::string& key) {
    // The key is named through GemShortcutHandler::displayName, so "3" reads as "Ctrl+3". The
    // invalid-key and delete cases do not use the key.
    const auto shortcut = GemShortcutHandler::displayName(key);
    switch (errorCase) {
        case Case::shortcutAlreadyTaken: return "Shortcut " + shortcut + " is already assigned to another gem.";
        case Case::shortcutAlreadyTakenByBookmark:
            return "Shortcut " + shortcut + " is already assigned to a bookmarked chat.";
        case Case::invalidShortcutKey: return "Invalid shortcut key. Please use a number from 0 to 9.";
        case Case::cannotDeleteWithShortcut:
            return "Cannot delete gem with an assigned shortcut. Please unassign the shortcut first.";
    }
    return {};
}

}  // namespace tavrin

/*
 * Builds the readable message of a BookmarkError from its case, inserting the key into the two
 * shortcut messages; the case and the key stay available on the exception.
 */
#include "library/BookmarkError.hpp"

namespace tavrin {

BookmarkError::BookmarkError(Case errorCase, std::string key)
    : std::runtime_error(describe(errorCase, key)), case_(errorCase), key_(std::move(key)) {}

std::string BookmarkError::describe(Case errorCase, const std::string& key) {
    switch (errorCase) {
        case Case::shortcutAlreadyTaken: return "Shortcut Ctrl+" + key + " is already assigned to another bookmark.";
        case Case::shortcutAlreadyTakenByGem: return "Shortcut Ctrl+" + key + " is already assigned to a gem.";
        case Case::invalidShortcutKey: return "Invalid shortcut key. Please use a number from 0 to 9.";
        case Case::invalidURL: return "Invalid chat URL. Only conversation pages can be bookmarked.";
        case Case::alreadyBookmarked: return "This conversation is already bookmarked.";
    }
    // Reached only for a value outside the listed cases, which gives an empty message.
    return {};
}

}  // namespace tavrin

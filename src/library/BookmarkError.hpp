#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

// A refused change of the bookmark library, with a text the user can read.
class BookmarkError : public std::runtime_error {
public:
    enum class Case {
        shortcutAlreadyTaken,       // "Shortcut Ctrl+<key> is already assigned to another bookmark."
        shortcutAlreadyTakenByGem,  // "Shortcut Ctrl+<key> is already assigned to a gem."
        invalidShortcutKey,         // "Invalid shortcut key. Please use a number from 0 to 9."
        invalidURL,                 // "Invalid chat URL. Only conversation pages can be bookmarked."
        alreadyBookmarked,          // "This conversation is already bookmarked."
    };

    explicit BookmarkError(Case errorCase, std::string key = {});

    Case errorCase() const { return case_; }
    const std::string& key() const { return key_; }
    static std::string describe(Case errorCase, const std::string& key);

private:
    Case case_;
    std::string key_;
};

}  // namespace tavrin

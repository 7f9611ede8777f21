#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

// A refused change of the gem library, with a text the user can read.
class GemError : public std::runtime_error {
public:
    enum class Case {
        shortcutAlreadyTaken,            // "Shortcut Ctrl+<key> is already assigned to another gem."
        shortcutAlreadyTakenByBookmark,  // "Shortcut Ctrl+<key> is already assigned to a bookmarked chat."
        invalidShortcutKey,              // "Invalid shortcut key. Please use a number from 0 to 9."
        cannotDeleteWithShortcut,        // "Cannot delete gem with an assigned shortcut. Please unassign ..."
    };

    explicit GemError(Case errorCase, std::string key = {});

    Case errorCase() const { return case_; }
    const std::string& key() const { return key_; }
    static std::string describe(Case errorCase, const std::string& key);

private:
    Case case_;
    std::string key_;
};

}  // namespace tavrin

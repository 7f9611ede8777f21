#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// What the Ctrl+digit key recorder of the edit-shortcut sheet makes of each key press, and the
// key it holds. While listening (its sheet on screen), Ctrl with a digit chooses that key when
// no other item holds it (the item's own key included) and is refused with a notice when one
// does; either way the press is taken. Escape cancels and Return confirms; any other press,
// and every press while not listening, passes on untouched.
class ShortcutKeyRecorder {
public:
    using Key = std::optional<std::string>;

    struct KeyPress {
        enum class Named { other, escape, enter };
        // The key's text as the layout gives it with the held modifiers other than Ctrl ("5";
        // "!" for Shift and 1 on a US layout); empty for a key without text (a dead key).
        std::string text;
        bool control = false;
        Named named = Named::other;
    };

    enum class Decision {
        passThrough,  // not the recorder's: the sheet or the window handles it
        accepted,     // the key is now the selected one
        refused,      // another item holds the key: the notice says so, the selection stays
        cancel,
        confirm,
    };

    // `availableKeys`: the keys no other item holds; `currentKey`: the item's own.
    ShortcutKeyRecorder(std::vector<std::string> availableKeys, Key currentKey);

    void setListening(bool listening) { listening_ = listening; }
    bool isListening() const { return listening_; }

    Decision handle(const KeyPress& press);
    // "Clear Shortcut": no key.
    void clear();
    void dismissNotice() { notice_.reset(); }

    const Key& selectedKey() const { return selectedKey_; }
    const Key& currentKey() const { return currentKey_; }
    bool hasChanges() const { return selectedKey_ != currentKey_; }
    // "Ctrl+3 is already assigned" after a refused key, until dismissed or a key is accepted.
    const std::optional<std::string>& notice() const { return notice_; }

private:
    std::vector<std::string> validKeys_;
    Key currentKey_;
    Key selectedKey_;
    std::optional<std::string> notice_;
    bool listening_ = false;
};

}  // namespace tavrin

#include "library/ShortcutKeyRecorder.hpp"

#include <algorithm>

#include "library/GemShortcutHandler.hpp"

namespace tavrin {

ShortcutKeyRecorder::ShortcutKeyRecorder(std::vector<std::string> availableKeys, Key currentKey)
    : validKeys_(std::move(availableKeys)), currentKey_(std::move(currentKey)), selectedKey_(currentKey_) {
    // Pressing the item's own key again is allowed.
    if (currentKey_) validKeys_.push_back(*currentKey_);
}

ShortcutKeyRecorder::Decision ShortcutKeyRecorder::handle(const KeyPress& press) {
    if (!listening_) return Decision::passThrough;
    switch (press.named) {
        case KeyPress::Named::escape: return Decision::cancel;
        case KeyPress::Named::enter: return Decision::confirm;
        case KeyPress::Named::other: break;
    }
    // A range test on the whole text, as the keyboard gives it: one digit passes, from the
    // number row or the keypad; "!" (Shift and 1) and the empty text of a dead key do not.
    if (!press.control || press.text < "0" || press.text > "9") return Decision::passThrough;
    if (std::find(validKeys_.begin(), validKeys_.end(), press.text) == validKeys_.end()) {
        notice_ = GemShortcutHandler::displayName(press.text) + " is already assigned";
        return Decision::refused;
    }
    notice_.reset();
    selectedKey_ = press.text;
    return Decision::accepted;
}

void ShortcutKeyRecorder::clear() { selectedKey_.reset(); }

}  // namespace tavrin

/*
 * Tests ShortcutKeyRecorder, which decides what happens to each key press while a shortcut is
 * being chosen for an item. The recorder is given the free keys and the item's current key. It
 * accepts a held digit that is free or the item's own, refuses other digits with a notice, and
 * passes presses on when it is not listening. Escape and Return cancel and confirm. The second
 * test checks hasChanges against the item's original key, including clearing.
 */
#include <gtest/gtest.h>

#include "library/ShortcutKeyRecorder.hpp"

namespace tavrin {
namespace {

using Decision = ShortcutKeyRecorder::Decision;
using Named = ShortcutKeyRecorder::KeyPress::Named;

// Each press on a recorder of an item holding "4", with "3" held by another item.
TEST(ShortcutKeyRecorderTest, DecidesEachKeyPress) {
    struct Case {
        const char* what;
        ShortcutKeyRecorder::KeyPress press;
        bool listening;
        Decision decision;
        std::optional<std::string> selected;
        std::optional<std::string> notice;
    };
    const std::vector<Case> cases = {
        {"Ctrl+5, free", {"5", true}, true, Decision::accepted, "5", {}},
        {"Ctrl+4, the item's own", {"4", true}, true, Decision::accepted, "4", {}},
        {"Ctrl+3, held by another item", {"3", true}, true, Decision::refused, "4", "Ctrl+3 is already assigned"},
        {"Ctrl+Alt+7: the text is still 7", {"7", true}, true, Decision::accepted, "7", {}},
        {"a plain 5 passes on", {"5", false}, true, Decision::passThrough, "4", {}},
        {"Ctrl+Shift+1 gives !", {"!", true}, true, Decision::passThrough, "4", {}},
        {"a dead key has no text", {"", true}, true, Decision::passThrough, "4", {}},
        {"Ctrl+A", {"a", true}, true, Decision::passThrough, "4", {}},
        {"a longer text from 0 to 8 is refused",
         {"5a", true},
         true,
         Decision::refused,
         "4",
         "Ctrl+5a is already assigned"},
        {"a longer text from 9 passes on", {"9a", true}, true, Decision::passThrough, "4", {}},
        {"Escape cancels", {"", false, Named::escape}, true, Decision::cancel, "4", {}},
        {"Return confirms", {"", false, Named::enter}, true, Decision::confirm, "4", {}},
        {"Ctrl+5 while hidden", {"5", true}, false, Decision::passThrough, "4", {}},
        {"Escape while hidden", {"", false, Named::escape}, false, Decision::passThrough, "4", {}},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case, with 5 to 9 free and 4 as the item's own key, so 0 to 3
        // count as held elsewhere.
        ShortcutKeyRecorder recorder({"5", "6", "7", "8", "9"}, std::string("4"));
        // When not listening, every press passes on, including Escape.
        recorder.setListening(c.listening);
        EXPECT_EQ(recorder.handle(c.press), c.decision) << c.what;
        EXPECT_EQ(recorder.selectedKey(), c.selected) << c.what;
        EXPECT_EQ(recorder.notice(), c.notice) << c.what;
    }
}

TEST(ShortcutKeyRecorderTest, TracksChangesAgainstTheItemsKeyAndClearsTheNoticeOnAcceptance) {
    ShortcutKeyRecorder recorder({"7"}, std::string("4"));
    recorder.setListening(true);
    EXPECT_FALSE(recorder.hasChanges());
    // 3 is neither free nor the item's key, so it is refused and a notice is shown.
    recorder.handle({"3", true});
    EXPECT_TRUE(recorder.notice());
    recorder.handle({"7", true});
    // The accepted 7 clears the notice.
    EXPECT_FALSE(recorder.notice());
    EXPECT_TRUE(recorder.hasChanges());
    recorder.handle({"4", true});
    // Choosing 4 again matches the item's original key, so there are no changes.
    EXPECT_FALSE(recorder.hasChanges());
    recorder.clear();
    EXPECT_EQ(recorder.selectedKey(), std::nullopt);
    // Clearing moves away from 4, which counts as a change.
    EXPECT_TRUE(recorder.hasChanges());

    ShortcutKeyRecorder keyless({"1"}, std::nullopt);
    keyless.setListening(true);
    keyless.clear();
    EXPECT_FALSE(keyless.hasChanges());  // clearing a key it never had changes nothing
}

}  // namespace
}  // namespace tavrin

/*
 * Checks how the global hotkey recorder sorts each key press and what it stores. The table test
 * calls the static decide with a keysym and the held modifiers, and expects one of three outcomes:
 * pass the key on, capture it with a key code and a Carbon modifier mask, or reject it. The
 * fixture test runs one recorder against real preferences in a temporary config. It covers the
 * order startListening, then key presses, then cancel or resetToDefault. Stored values show up
 * only after the main loop runs, so the test waits for them.
 */
#include <gtest/gtest.h>

#include "settings/GlobalHotkeyRecorder.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using Kind = GlobalHotkeyRecorder::Decision::Kind;
using M = KeyModifier;

// One table row; `what` names the row when an expectation fails, and `expected` holds the kind
// together with the key code and mask a capture must carry.
struct KeyCase {
    const char* what;
    const char* keysym;
    KeyModifiers held;
    GlobalHotkeyRecorder::Decision expected;
};

// Carbon masks: Command (Super) 0x0100, Shift 0x0200, Option (Alt) 0x0800, Control (Ctrl) 0x1000.
const KeyCase keyCases[] = {
    {"a plain letter", "a", {}, {Kind::passOn, 0, 0}},
    {"Escape alone", "Escape", {}, {Kind::passOn, 0, 0}},
    {"an arrow alone", "Left", {}, {Kind::passOn, 0, 0}},
    {"a function key alone", "F5", {}, {Kind::passOn, 0, 0}},
    {"Super pressed on its way to a combination", "Super_L", {M::Super}, {Kind::passOn, 0, 0}},
    {"Shift pressed with Ctrl held", "Shift_R", {M::Ctrl, M::Shift}, {Kind::passOn, 0, 0}},
    {"Caps Lock with Ctrl held", "Caps_Lock", {M::Ctrl}, {Kind::passOn, 0, 0}},
    {"AltGr with Ctrl held", "ISO_Level3_Shift", {M::Ctrl}, {Kind::passOn, 0, 0}},
    {"Shift with a letter", "a", {M::Shift}, {Kind::capture, 0, 0x0200}},
    {"Ctrl+Super+K", "k", {M::Ctrl, M::Super}, {Kind::capture, 40, 0x1100}},
    {"Alt+Super+Space", "space", {M::Alt, M::Super}, {Kind::capture, 49, 0x0900}},
    {"all four with F1", "F1", {M::Ctrl, M::Alt, M::Shift, M::Super}, {Kind::capture, 122, 0x1B00}},
    {"Ctrl+Alt+J", "j", {M::Ctrl, M::Alt}, {Kind::capture, 38, 0x1800}},
    {"a key no stored code stands for", "XF86Calculator", {M::Ctrl}, {Kind::reject, 0, 0}},
    {"a letter of another script", "Cyrillic_a", {M::Ctrl}, {Kind::reject, 0, 0}},
};

// Each row is checked on its own, so one wrong row shows its `what` text and the remaining rows
// still run.
TEST(GlobalHotkeyRecorderTest, DecidesEachKeyPress) {
    for (const auto& c : keyCases) {
        EXPECT_EQ(GlobalHotkeyRecorder::decide(c.keysym, c.held), c.expected) << c.what;
    }
}

// Members are built in declaration order, so the temporary XDG home exists before the preferences
// read it, and the preferences exist before the recorder binds to them.
class GlobalHotkeyRecorderStateTest : public ::testing::Test {
protected:
    testing::TempXdg xdg;
    ShortcutPreferences preferences;
    GlobalHotkeyRecorder recorder{preferences};

    // Polls the main loop until both stored values match, because the preferences publish new
    // values only after the call that set them returns.
    bool stored(std::uint32_t keyCode, std::uint32_t modifiers) {
        return testing::runMainLoopUntil(
            [&] { return preferences.carbonKeyCode() == keyCode && preferences.carbonModifiers() == modifiers; });
    }
};

TEST_F(GlobalHotkeyRecorderStateTest, StoresOnlyWhileListeningAndStopsAfterACapture) {
    // Not listening: nothing is taken, nothing stored.
    EXPECT_FALSE(recorder.handleKeyPress("k", {M::Ctrl}));
    // Until startListening, handleKeyPress returns false for every key, even a valid combination
    // such as Ctrl+K.
    recorder.startListening();
    EXPECT_FALSE(recorder.handleKeyPress("k", {}));  // passed on, still listening
    EXPECT_TRUE(recorder.isListening());

    // A key without a stored code is refused with a reason and the recorder keeps listening.
    EXPECT_TRUE(recorder.handleKeyPress("XF86Calculator", {M::Ctrl}));
    // A rejected key sets the rejection text and keeps listening, and the stored hotkey stays at
    // its default.
    EXPECT_TRUE(recorder.isListening());
    EXPECT_EQ(recorder.rejection(), GlobalHotkeyRecorder::unsupportedKeyText);
    EXPECT_TRUE(preferences.isDefault());

    // Ctrl+Alt gives 0x1000 | 0x0800 = 0x1800 with code 38; a capture ends listening and clears
    // any earlier rejection.
    EXPECT_TRUE(recorder.handleKeyPress("j", {M::Ctrl, M::Alt}));
    EXPECT_FALSE(recorder.isListening());
    EXPECT_TRUE(recorder.rejection().empty());
    ASSERT_TRUE(stored(38, 0x1800));

    // Cancel stores nothing; Reset stores Ctrl+Super+A.
    recorder.startListening();
    recorder.cancel();
    EXPECT_FALSE(recorder.isListening());
    EXPECT_FALSE(recorder.handleKeyPress("k", {M::Ctrl}));
    // Runs the loop for 50 ms so a store queued by mistake after cancel would land before the key
    // code is checked to still be 38.
    testing::runMainLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(preferences.carbonKeyCode(), 38u);
    recorder.startListening();
    // Reset also ends listening and stores code 0 with 0x1100, the same values that isDefault
    // reports as the default.
    recorder.resetToDefault();
    EXPECT_FALSE(recorder.isListening());
    ASSERT_TRUE(stored(0, 0x1100));
    EXPECT_TRUE(preferences.isDefault());
}

}  // namespace
}  // namespace tavrin

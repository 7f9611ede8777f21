/*
 * Checks the fixed table of application shortcuts: each shortcut's display text, the ordered
 * entries() list with titles, the rule that a key code is the ASCII value of its lower-case
 * character, that no two entries share a key and modifier set, and the GTK accelerator strings.
 * Most tests read constants and entries() directly and share no state. The last test uses
 * gtk_accelerator_parse as an outside check that each accelerator() string gives the toolkit the
 * same key value and modifiers.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cctype>
#include <set>
#include <utility>

#include "settings/AppShortcuts.hpp"

namespace tavrin {
namespace {

namespace S = AppShortcuts;

// Letters show in upper case and the modifier words join with "+", so 'k' with Ctrl reads
// "Ctrl+K". Digits show as they are.
TEST(AppShortcuts, DisplayTextsFollowTheLinuxMapping) {
    const std::vector<std::pair<S::Shortcut, std::string>> expected = {
        {S::quit, "Ctrl+Q"},
        {S::pinWindow, "Ctrl+P"},
        {S::newWindow, "Ctrl+N"},
        {S::commandPalette, "Ctrl+K"},
        {S::reload, "Ctrl+R"},
        {S::switchModel, "Ctrl+M"},
        {S::newTab, "Ctrl+T"},
        {S::closePanel, "Ctrl+W"},
        {S::closeAllPanels, "Ctrl+Shift+W"},
        {S::screenshot, "Ctrl+Shift+S"},
        {S::toggleWebViewMenu, "Ctrl+L"},
        {S::showHotkeys, "Ctrl+H"},
        {S::toggleBookmark, "Ctrl+D"},
        {S::exportConversation, "Ctrl+E"},
        {S::fullscreen, "Ctrl+F"},
        {S::toggleSidebar, "Ctrl+B"},
        {S::focusPanel1, "Alt+1"},
        {S::focusPanel2, "Alt+2"},
        {S::focusPanel3, "Alt+3"},
        {S::openGemOrBookmark0, "Ctrl+0"},
        {S::openGemOrBookmark5, "Ctrl+5"},
        {S::openGemOrBookmark9, "Ctrl+9"},
        {S::switchProfile, "Ctrl+Shift+P"},
    };
    for (const auto& [shortcut, text] : expected) EXPECT_EQ(shortcut.displayText(), text);
}

TEST(AppShortcuts, TheSheetListsEveryConstantWithItsTitleInDeclarationOrder) {
    const auto& entries = S::entries();
    // The list has 30 entries. Index 16 starts the panel focus shortcuts, indexes 19 to 28 hold
    // the ten gem/bookmark digits 0 to 9, and Switch Profile is last at index 29.
    ASSERT_EQ(entries.size(), 30u);
    EXPECT_EQ(entries.front().title, "Quit");
    EXPECT_EQ(entries.front().shortcut, S::quit);
    EXPECT_EQ(entries[10].title, "Toggle WebView Menu");
    EXPECT_EQ(entries[16].title, "Focus Panel 1");
    EXPECT_EQ(entries[16].shortcut.displayText(), "Alt+1");
    EXPECT_EQ(entries[19].title, "Open Gem/Bookmark 0");
    EXPECT_EQ(entries[28].title, "Open Gem/Bookmark 9");
    EXPECT_EQ(entries[28].shortcut.displayText(), "Ctrl+9");
    EXPECT_EQ(entries.back().title, "Switch Profile");
    EXPECT_EQ(entries.back().shortcut.displayText(), "Ctrl+Shift+P");
}

TEST(AppShortcuts, KeyAndCharacterComeFromTheSameLowerCaseLetterOrDigit) {
    for (const auto& entry : S::entries()) {
        const char c = entry.shortcut.character;
        // The char is cast to unsigned char because std::islower and std::isdigit have undefined
        // behaviour for negative values other than EOF.
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)))
            << entry.title;
        // The key code is the character's ASCII value, so 'q' gives 0x71. This is also the GDK
        // keyval for q, as the accelerator test checks.
        EXPECT_EQ(entry.shortcut.key, static_cast<std::uint32_t>(c)) << entry.title;
        EXPECT_EQ(entry.shortcut.keyName(), std::string(1, c));
        // Every entry needs at least one modifier, so no bare letter or digit triggers an app
        // command.
        EXPECT_FALSE(entry.shortcut.modifiers.empty()) << entry.title;
    }
}

TEST(AppShortcuts, NoTwoShortcutsCollide) {
    // Each entry is keyed by its key code plus its modifier bits. insert() returns false for
    // .second on a repeat, which fails the check and names the entry.
    std::set<std::pair<std::uint32_t, std::uint8_t>> seen;
    for (const auto& entry : S::entries()) {
        EXPECT_TRUE(seen.insert({entry.shortcut.key, entry.shortcut.modifiers.bits()}).second) << entry.title;
    }
    // Panels (Alt+digit) and gems (Ctrl+digit) share digits but not modifiers.
    EXPECT_EQ(S::focusPanel1.key, S::openGemOrBookmark1.key);
    EXPECT_NE(S::focusPanel1.modifiers, S::openGemOrBookmark1.modifiers);
}

TEST(AppShortcuts, PairsOnOneKeyDifferOnlyByShift) {
    EXPECT_EQ(S::closePanel.key, S::closeAllPanels.key);
    // with() adds Shift, so Ctrl+W plus Shift must equal Ctrl+Shift+W exactly. The next line rules
    // out both already holding Shift, which would make the check pass trivially.
    EXPECT_EQ(S::closePanel.modifiers.with(KeyModifier::Shift), S::closeAllPanels.modifiers);
    EXPECT_FALSE(S::closePanel.modifiers.contains(KeyModifier::Shift));
    EXPECT_EQ(S::pinWindow.key, S::switchProfile.key);
    EXPECT_EQ(S::pinWindow.modifiers.with(KeyModifier::Shift), S::switchProfile.modifiers);
}

TEST(AppShortcuts, ListPositionsMatchTheDigits) {
    for (size_t i = 0; i < S::openGemOrBookmark.size(); ++i) {
        // Index i holds character '0'+i, so index 0 is Ctrl+0. focusPanel starts at '1', so
        // focusPanel[1] is Alt+2.
        EXPECT_EQ(S::openGemOrBookmark[i].character, static_cast<char>('0' + i));
        EXPECT_EQ(S::openGemOrBookmark[i].modifiers, KeyModifiers{KeyModifier::Ctrl});
    }
    for (size_t i = 0; i < S::focusPanel.size(); ++i) {
        EXPECT_EQ(S::focusPanel[i].character, static_cast<char>('1' + i));
        EXPECT_EQ(S::focusPanel[i].modifiers, KeyModifiers{KeyModifier::Alt});
    }
    EXPECT_EQ(S::openGemOrBookmark[0], S::openGemOrBookmark0);
    EXPECT_EQ(S::focusPanel[1], S::focusPanel2);
}

TEST(AppShortcuts, ModifierWordsComeInAFixedOrder) {
    // With no modifiers, only the upper-cased key shows.
    EXPECT_EQ(S::make('x', {}).displayText(), "X");
    EXPECT_EQ(S::make('7', {}).displayText(), "7");
    // The modifiers are given as Super, Alt, Shift, Ctrl, but the text lists them as Ctrl, Shift,
    // Alt, Super. The order is fixed and does not depend on input order.
    EXPECT_EQ(S::make('a', {KeyModifier::Super, KeyModifier::Alt, KeyModifier::Shift, KeyModifier::Ctrl}).displayText(),
              "Ctrl+Shift+Alt+Super+A");
    // The two names option and control together give Alt and Super, which the fixed order lists as
    // Alt+Super.
    EXPECT_EQ(S::make('a', {S::option, S::control}).displayText(), "Alt+Super+A");
}

TEST(AppShortcuts, AcceleratorsParseAsGtkAccelerators) {
    EXPECT_EQ(S::commandPalette.accelerator(), "<Control>k");
    EXPECT_EQ(S::closeAllPanels.accelerator(), "<Control><Shift>w");
    EXPECT_EQ(S::focusPanel2.accelerator(), "<Alt>2");
    for (const auto& entry : S::entries()) {
        guint keyval = 0;
        GdkModifierType mods{};
        // gtk_accelerator_parse returns false for a string it cannot read. ASSERT stops the test
        // at the first such entry.
        ASSERT_TRUE(gtk_accelerator_parse(entry.shortcut.accelerator().c_str(), &keyval, &mods)) << entry.title;
        EXPECT_EQ(keyval, entry.shortcut.key) << entry.title;
        // Each GDK mask bit must be present exactly when the matching KeyModifier is, checked in
        // both directions for all four modifiers.
        EXPECT_EQ(((mods & GDK_CONTROL_MASK) != 0), entry.shortcut.modifiers.contains(KeyModifier::Ctrl));
        EXPECT_EQ(((mods & GDK_SHIFT_MASK) != 0), entry.shortcut.modifiers.contains(KeyModifier::Shift));
        EXPECT_EQ(((mods & GDK_ALT_MASK) != 0), entry.shortcut.modifiers.contains(KeyModifier::Alt));
        EXPECT_EQ(((mods & GDK_SUPER_MASK) != 0), entry.shortcut.modifiers.contains(KeyModifier::Super));
    }
}

}  // namespace
}  // namespace tavrin

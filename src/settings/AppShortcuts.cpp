/*
 * Turns a Shortcut's key and modifiers into the three text forms the application needs (a label
 * for people, a keysym name, a GTK accelerator) and holds the one list pairing each shortcut
 * constant with its sheet title and detailed action name. displayText and accelerator both walk
 * displayOrder, so the modifiers read in the same order in both. entries builds its list once, on
 * first call, and hands out a reference to it.
 */
#include "settings/AppShortcuts.hpp"

#include <cctype>

namespace tavrin::AppShortcuts {

std::string Shortcut::displayText() const {
    // The modifier words come first and the key last, so closeAllPanels reads "Ctrl+Shift+W".
    std::vector<std::string> parts = displayNames(modifiers, displayOrder);
    // Only letters change case; a digit stays a digit.
    parts.emplace_back(1, static_cast<char>(std::toupper(static_cast<unsigned char>(character))));
    return joinDisplayParts(parts);
}

// For letters and digits the character is its own keysym name: 'k' gives "k", '0' gives "0".
std::string Shortcut::keyName() const {
    // The one punctuation key in use has a keysym name of its own.
    if (character == ',') return "comma";
    return std::string(1, character);
}

std::string Shortcut::accelerator() const {
    std::string text;
    // Walking displayOrder rather than the set fixes the prefix order: closeAllPanels ({command,
    // shift}) gives the Control prefix, then the Shift prefix, then "w".
    for (KeyModifier modifier : displayOrder) {
        if (modifiers.contains(modifier)) text += acceleratorName(modifier);
    }
    return text + keyName();
}

const std::vector<Entry>& entries() {
    // A function-local static, built on first call and kept for the program's life; the titles and
    // actions are literals, so the string_views point at static storage. A "(n)" suffix is the
    // int32 target, one less than the digit for focus-panel and equal to it for open-shortcut.
    static const std::vector<Entry> list = {
        {"Quit", quit, "app.quit"},
        {"Pin Window", pinWindow, "win.pin"},
        {"New Window", newWindow, "app.new-window"},
        {"Command Palette", commandPalette, "win.command-palette"},
        {"Reload", reload, "win.reload"},
        {"Switch Model", switchModel, "win.switch-model"},
        {"New Tab", newTab, "win.new-tab"},
        {"Close Panel", closePanel, "win.close-panel"},
        {"Close All Panels", closeAllPanels, "win.close-all-panels"},
        {"Screenshot", screenshot, "win.screenshot"},
        {"Toggle WebView Menu", toggleWebViewMenu, "win.toggle-page-menu"},
        {"Show Hotkeys", showHotkeys, "win.show-shortcuts"},
        {"Toggle Bookmark", toggleBookmark, "win.toggle-bookmark"},
        {"Export Conversation", exportConversation, "win.export"},
        {"Fullscreen", fullscreen, "win.fullscreen"},
        {"Toggle Sidebar", toggleSidebar, "win.toggle-sidebar"},
        {"Focus Panel 1", focusPanel1, "win.focus-panel(0)"},
        {"Focus Panel 2", focusPanel2, "win.focus-panel(1)"},
        {"Focus Panel 3", focusPanel3, "win.focus-panel(2)"},
        {"Open Gem/Bookmark 0", openGemOrBookmark0, "win.open-shortcut(0)"},
        {"Open Gem/Bookmark 1", openGemOrBookmark1, "win.open-shortcut(1)"},
        {"Open Gem/Bookmark 2", openGemOrBookmark2, "win.open-shortcut(2)"},
        {"Open Gem/Bookmark 3", openGemOrBookmark3, "win.open-shortcut(3)"},
        {"Open Gem/Bookmark 4", openGemOrBookmark4, "win.open-shortcut(4)"},
        {"Open Gem/Bookmark 5", openGemOrBookmark5, "win.open-shortcut(5)"},
        {"Open Gem/Bookmark 6", openGemOrBookmark6, "win.open-shortcut(6)"},
        {"Open Gem/Bookmark 7", openGemOrBookmark7, "win.open-shortcut(7)"},
        {"Open Gem/Bookmark 8", openGemOrBookmark8, "win.open-shortcut(8)"},
        {"Open Gem/Bookmark 9", openGemOrBookmark9, "win.open-shortcut(9)"},
        {"Switch Profile", switchProfile, "app.profile-picker"},
    };
    return list;
}

}  // namespace tavrin::AppShortcuts

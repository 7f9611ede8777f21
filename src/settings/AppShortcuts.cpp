#include "settings/AppShortcuts.hpp"

#include <cctype>

namespace tavrin::AppShortcuts {

std::string Shortcut::displayText() const {
    std::vector<std::string> parts = displayNames(modifiers, displayOrder);
    // Only letters change case; a digit stays a digit.
    parts.emplace_back(1, static_cast<char>(std::toupper(static_cast<unsigned char>(character))));
    return joinDisplayParts(parts);
}

std::string Shortcut::keyName() const { return std::string(1, character); }

std::string Shortcut::accelerator() const {
    std::string text;
    for (KeyModifier modifier : displayOrder) {
        if (modifiers.contains(modifier)) text += acceleratorName(modifier);
    }
    return text + keyName();
}

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"Quit", quit},
        {"Pin Window", pinWindow},
        {"New Window", newWindow},
        {"Command Palette", commandPalette},
        {"Reload", reload},
        {"Switch Model", switchModel},
        {"New Tab", newTab},
        {"Close Panel", closePanel},
        {"Close All Panels", closeAllPanels},
        {"Screenshot", screenshot},
        {"Toggle WebView Menu", toggleWebViewMenu},
        {"Show Hotkeys", showHotkeys},
        {"Toggle Bookmark", toggleBookmark},
        {"Export Conversation", exportConversation},
        {"Fullscreen", fullscreen},
        {"Toggle Sidebar", toggleSidebar},
        {"Focus Panel 1", focusPanel1},
        {"Focus Panel 2", focusPanel2},
        {"Focus Panel 3", focusPanel3},
        {"Open Gem/Bookmark 0", openGemOrBookmark0},
        {"Open Gem/Bookmark 1", openGemOrBookmark1},
        {"Open Gem/Bookmark 2", openGemOrBookmark2},
        {"Open Gem/Bookmark 3", openGemOrBookmark3},
        {"Open Gem/Bookmark 4", openGemOrBookmark4},
        {"Open Gem/Bookmark 5", openGemOrBookmark5},
        {"Open Gem/Bookmark 6", openGemOrBookmark6},
        {"Open Gem/Bookmark 7", openGemOrBookmark7},
        {"Open Gem/Bookmark 8", openGemOrBookmark8},
        {"Open Gem/Bookmark 9", openGemOrBookmark9},
        {"Switch Profile", switchProfile},
    };
    return list;
}

}  // namespace tavrin::AppShortcuts

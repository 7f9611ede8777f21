/*
 * Builds the shortcut sheet's seven sections once, from the stored global hot key and the fixed
 * in-app shortcut table. It then answers the search by filtering copies of them. The constructor
 * fills the sections. setSearchText stores the query and signals the change, and filteredSections
 * is read afterwards to redraw; the stored sections are never altered by a search.
 */
#include "settings/ShortcutsViewModel.hpp"

#include <glibmm/ustring.h>

#include "settings/AppShortcuts.hpp"
#include "settings/CarbonKeys.hpp"
#include "settings/ShortcutPreferences.hpp"

namespace tavrin {
namespace {

// The modifiers come out in AppShortcuts::displayOrder as display words, and the key is the single
// stored character.
Shortcut row(std::string name, const AppShortcuts::Shortcut& shortcut) {
    return {std::move(name), displayNames(shortcut.modifiers, AppShortcuts::displayOrder),
            std::string(1, shortcut.character)};
}

// Unicode-aware lowering through Glib, so non-ASCII letters in the query and the names match
// without regard to case.
std::string lowered(const std::string& text) { return Glib::ustring(text).lowercase(); }

}  // namespace

ShortcutsViewModel::ShortcutsViewModel(const ShortcutPreferences& preferences) { loadShortcuts(preferences); }

void ShortcutsViewModel::setSearchText(std::string text) {
    // An unchanged query emits nothing, so the sheet does not refilter for nothing.
    if (text == searchText_) return;
    searchText_ = std::move(text);
    searchTextChanged_.emit();
}

void ShortcutsViewModel::loadShortcuts(const ShortcutPreferences& preferences) {
    namespace S = AppShortcuts;
    // The same key lookup and "?" fallback as ShortcutPreferences::displayString, but the row
    // keeps the modifier words apart instead of joined.
    const auto hotKey = CarbonKeys::keyForCarbonKeyCode(preferences.carbonKeyCode());
    Shortcut toggleApp{"Toggle App", preferences.modifierSymbols(),
                       hotKey ? std::string(hotKey->displayName) : std::string("?")};

    std::vector<Shortcut> gemsAndBookmarks = {row("Toggle Bookmark", S::toggleBookmark)};
    // Named from the digit itself, starting at 0: the first entry is "Open Gem/Bookmark 0".
    for (std::size_t digit = 0; digit < S::openGemOrBookmark.size(); ++digit) {
        gemsAndBookmarks.push_back(row("Open Gem/Bookmark " + std::to_string(digit), S::openGemOrBookmark[digit]));
    }
    std::vector<Shortcut> panels = {row("New Tab", S::newTab), row("Close Panel", S::closePanel),
                                    row("Close All Panels", S::closeAllPanels)};
    for (std::size_t index = 0; index < S::focusPanel.size(); ++index) {
        // One-based names: index 0 becomes "Focus Panel 1".
        panels.push_back(row("Focus Panel " + std::to_string(index + 1), S::focusPanel[index]));
    }

    // The section names matter beyond display: the search matches them, and a collapsed section is
    // remembered by its name.
    shortcutSections_ = {
        {"Global", "globe", {toggleApp}},
        {"Profiles", "person.2", {row("Switch Profile", S::switchProfile)}},
        {"Gems & Bookmarks", "diamond", gemsAndBookmarks},
        {"Navigation",
         "arrow.triangle.turn.up.right.diamond",
         {row("Command Palette", S::commandPalette), row("Toggle Sidebar", S::toggleSidebar),
          row("Toggle WebView Menu", S::toggleWebViewMenu), row("Fullscreen", S::fullscreen),
          row("Show Hotkeys", S::showHotkeys), Shortcut{"Settings", {std::string(modifierNames::ctrl)}, ","}}},
        {"Panels", "rectangle.split.3x1", panels},
        {"Conversation",
         "bubble.left.and.text.bubble.right",
         {row("Reload", S::reload), row("Switch Model", S::switchModel),
          row("Export Conversation", S::exportConversation), row("Screenshot", S::screenshot)}},
        {"Window",
         "macwindow",
         {row("Pin Window", S::pinWindow), row("New Window", S::newWindow), row("Quit", S::quit)}},
    };
}

std::vector<ShortcutSection> ShortcutsViewModel::filteredSections() const {
    if (searchText_.empty()) return shortcutSections_;
    // Nothing is trimmed: a space is part of the query.
    const std::string query = lowered(searchText_);
    // Only the row's name and key are searched, never its modifier words, so a query of "ctrl"
    // matches no row by its modifier words.
    const auto contains = [&](const std::string& text) { return lowered(text).find(query) != std::string::npos; };
    std::vector<ShortcutSection> result;
    for (const auto& section : shortcutSections_) {
        const bool sectionMatches = contains(section.name);
        ShortcutSection kept{section.name, section.icon, {}};
        for (const auto& shortcut : section.shortcuts) {
            // A section whose name matches keeps all its rows: "pan" keeps every row of "Panels".
            // Otherwise rows are picked one by one: "," keeps at least the Settings row, by its
            // key.
            if (contains(shortcut.name) || contains(shortcut.key) || sectionMatches) kept.shortcuts.push_back(shortcut);
        }
        // A section left with no row is dropped, not shown as an empty heading.
        if (!kept.shortcuts.empty()) result.push_back(std::move(kept));
    }
    return result;
}

}  // namespace tavrin

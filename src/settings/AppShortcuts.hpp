#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/KeyModifiers.hpp"

// The fixed table of the keyboard shortcuts that work inside the application's own surfaces.
// A namespace of constants, no state. The global hot key is not here (see
// ShortcutPreferences), and neither is Ctrl+comma for the settings window.
namespace tavrin::AppShortcuts {

// The macOS modifiers on Linux: Command is Ctrl and Control is Alt,
// so Ctrl+0..9 (gems and bookmarks) and Alt+1..3 (panels) don't collide; Option, which no
// in-app shortcut uses, is Super. The table below is written with these names, so this is the
// one place that decides the mapping.
inline constexpr KeyModifier command = KeyModifier::Ctrl;
inline constexpr KeyModifier control = KeyModifier::Alt;
inline constexpr KeyModifier option = KeyModifier::Super;
inline constexpr KeyModifier shift = KeyModifier::Shift;

// One in-app shortcut. `key` and `character` come from the same lower-case letter or digit:
// `key` is the key's keysym value (GDK keyval / X KeySym, which for these keys is the
// character's code), `character` the character kept for display.
struct Shortcut {
    std::uint32_t key = 0;
    KeyModifiers modifiers;
    char character = 0;

    // The held modifiers as words in the order Ctrl, Shift, Alt, Super (the design's Cmd, Shift,
    // Ctrl, Opt), then the upper-cased character, joined by "+": "Ctrl+Shift+W", "Alt+2". A
    // shortcut without modifiers reads as its upper-cased character alone.
    std::string displayText() const;
    // The key's keysym name for gdk_keyval_from_name / XStringToKeysym: "k", "0".
    std::string keyName() const;
    // The shortcut as a GTK accelerator / Gtk::ShortcutTrigger text: "<Control><Shift>w".
    std::string accelerator() const;

    constexpr bool operator==(const Shortcut&) const = default;
};

// A shortcut from its lower-case letter or digit and its modifiers.
constexpr Shortcut make(char character, KeyModifiers modifiers) {
    return Shortcut{static_cast<std::uint32_t>(static_cast<unsigned char>(character)), modifiers, character};
}

// The order in which the display text names the modifiers.
inline constexpr std::array<KeyModifier, 4> displayOrder = {KeyModifier::Ctrl, KeyModifier::Shift, KeyModifier::Alt,
                                                            KeyModifier::Super};

inline constexpr Shortcut quit = make('q', {command});
inline constexpr Shortcut pinWindow = make('p', {command});
inline constexpr Shortcut newWindow = make('n', {command});
inline constexpr Shortcut commandPalette = make('k', {command});
inline constexpr Shortcut reload = make('r', {command});
inline constexpr Shortcut switchModel = make('m', {command});
inline constexpr Shortcut newTab = make('t', {command});
inline constexpr Shortcut closePanel = make('w', {command});
inline constexpr Shortcut closeAllPanels = make('w', {command, shift});
inline constexpr Shortcut screenshot = make('s', {command, shift});
inline constexpr Shortcut toggleWebViewMenu = make('l', {command});
inline constexpr Shortcut showHotkeys = make('h', {command});
inline constexpr Shortcut toggleBookmark = make('d', {command});
inline constexpr Shortcut exportConversation = make('e', {command});
inline constexpr Shortcut fullscreen = make('f', {command});
inline constexpr Shortcut toggleSidebar = make('b', {command});

inline constexpr Shortcut focusPanel1 = make('1', {control});
inline constexpr Shortcut focusPanel2 = make('2', {control});
inline constexpr Shortcut focusPanel3 = make('3', {control});
// Index 0 to 2 is the value handed to the footer's callback (one less than the digit).
inline constexpr std::array<Shortcut, 3> focusPanel = {focusPanel1, focusPanel2, focusPanel3};

inline constexpr Shortcut openGemOrBookmark0 = make('0', {command});
inline constexpr Shortcut openGemOrBookmark1 = make('1', {command});
inline constexpr Shortcut openGemOrBookmark2 = make('2', {command});
inline constexpr Shortcut openGemOrBookmark3 = make('3', {command});
inline constexpr Shortcut openGemOrBookmark4 = make('4', {command});
inline constexpr Shortcut openGemOrBookmark5 = make('5', {command});
inline constexpr Shortcut openGemOrBookmark6 = make('6', {command});
inline constexpr Shortcut openGemOrBookmark7 = make('7', {command});
inline constexpr Shortcut openGemOrBookmark8 = make('8', {command});
inline constexpr Shortcut openGemOrBookmark9 = make('9', {command});
// Index equals the digit.
inline constexpr std::array<Shortcut, 10> openGemOrBookmark = {
    openGemOrBookmark0, openGemOrBookmark1, openGemOrBookmark2, openGemOrBookmark3, openGemOrBookmark4,
    openGemOrBookmark5, openGemOrBookmark6, openGemOrBookmark7, openGemOrBookmark8, openGemOrBookmark9};

// The profile picker, an application action.
inline constexpr Shortcut switchProfile = make('p', {command, shift});

// Ctrl+comma: the settings window on its remembered tab. Not a row of the table below.
inline constexpr Shortcut settings = make(',', {command});
inline constexpr std::string_view settingsAction = "app.settings('')";

// One row of the keyboard-shortcuts sheet: the title it is listed under, the shortcut and the
// detailed name of the action it starts ("app.quit", "win.focus-panel(0)").
struct Entry {
    std::string_view title;
    Shortcut shortcut;
    std::string_view action;
};

// Every constant with its title, in declaration order ("Quit" ... "Focus Panel 1" ...
// "Open Gem/Bookmark 0" ... "Switch Profile").
const std::vector<Entry>& entries();

}  // namespace tavrin::AppShortcuts

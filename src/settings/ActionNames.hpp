#pragma once

#include <array>

// The names of the actions behind every command a user can start. The application carries the
// "app." ones; the popover and every main window carry the "win." ones in an action group of
// their own. Keys, footer buttons, palette entries, the tray menu and the sidebar all start a
// command by one of these names, so each command has exactly one implementation per surface.
namespace tavrin::ActionNames {

// Application-wide.
inline constexpr const char* quit = "quit";
// Parameter: the tab's raw value, or "" for the remembered tab.
inline constexpr const char* settings = "settings";
inline constexpr const char* newWindow = "new-window";
inline constexpr const char* profilePicker = "profile-picker";
// The shared "Keyboard Shortcuts" window (the popover's palette entry).
inline constexpr const char* shortcutsWindow = "shortcuts-window";

// Every application-wide action; the application carries each one.
inline constexpr std::array<const char*, 5> applicationWide = {quit, settings, newWindow, profilePicker,
                                                              shortcutsWindow};

// Each surface's own (popover and main windows).
inline constexpr const char* commandPalette = "command-palette";
inline constexpr const char* reload = "reload";
inline constexpr const char* switchModel = "switch-model";
inline constexpr const char* togglePageMenu = "toggle-page-menu";
inline constexpr const char* toggleBookmark = "toggle-bookmark";
inline constexpr const char* exportConversation = "export";
// Stops the exports running on the surface (the export overlay's Cancel, Escape over it).
inline constexpr const char* cancelExport = "cancel-export";
inline constexpr const char* fullscreen = "fullscreen";
inline constexpr const char* toggleSidebar = "toggle-sidebar";
inline constexpr const char* screenshot = "screenshot";
inline constexpr const char* showShortcuts = "show-shortcuts";
inline constexpr const char* showSlashCommands = "show-slash-commands";
inline constexpr const char* showWorkspaces = "show-workspaces";
inline constexpr const char* syncGems = "sync-gems";
inline constexpr const char* createGem = "create-gem";
inline constexpr const char* viewAllGems = "view-all-gems";
// Parameter: the digit 0 to 9 (int32).
inline constexpr const char* openShortcut = "open-shortcut";
// The popover's only.
inline constexpr const char* pin = "pin";
// The main windows' only.
inline constexpr const char* newTab = "new-tab";
inline constexpr const char* closePanel = "close-panel";
inline constexpr const char* closeAllPanels = "close-all-panels";
inline constexpr const char* saveWorkspace = "save-workspace";
// Parameter: the panel 0 to 2 (int32).
inline constexpr const char* focusPanel = "focus-panel";

}  // namespace tavrin::ActionNames

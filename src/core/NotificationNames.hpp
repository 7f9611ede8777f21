/*
 * Names the notifications that the program posts and observes through NotificationCenter. Each
 * constant is the key under which that center keeps one signal, so a post reaches only observers
 * that used the very same string.
 */
#pragma once

namespace tavrin::notifications {

// Posted with no payload; each listener reads the new state itself.
inline constexpr const char* focusPromptField = "focusPromptField";
inline constexpr const char* hotkeyToggleTriggered = "hotkeyToggleTriggered";
inline constexpr const char* slashCommandsDidChange = "slashCommandsDidChange";
inline constexpr const char* activeProfileDidChange = "activeProfileDidChange";
inline constexpr const char* webContentDidSync = "webContentDidSync";
inline constexpr const char* bookmarksDidChange = "bookmarksDidChange";
inline constexpr const char* globalHotkeyDidChange = "globalHotkeyDidChange";
inline constexpr const char* windowModeDidChange = "windowModeDidChange";
inline constexpr const char* hideUltraUpsellDidChange = "hideUltraUpsellDidChange";

}  // namespace tavrin::notifications

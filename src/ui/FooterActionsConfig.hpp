#pragma once

namespace tavrin {

// What a footer bar shows and binds: flags for the visible buttons, flags for the hidden
// keyboard shortcuts, and the bar's paddings. Each host gives every field.
struct FooterActionsConfig {
    // Visible buttons.
    bool enableScreenshotButton = false;
    bool enablePinButton = false;
    bool enableNewWindowButton = false;
    bool enableQuitButton = false;
    bool enableShortcutsButton = false;
    bool enableSlashCommandsButton = false;
    bool enableWorkspacesButton = false;
    bool enableSaveWorkspaceButton = false;
    bool enableNewTabButton = false;
    bool enableExportConversationButton = false;
    bool enableSettingsButton = false;
    bool enableProfileSwitcher = false;
    // Hidden shortcuts.
    bool enableCommandPaletteShortcut = false;
    bool enableGemShortcuts = false;
    bool enableReloadShortcut = false;
    bool enableSwitchModelShortcut = false;
    bool enableFocusPanelShortcuts = false;
    bool enableClosePanelShortcut = false;
    bool enableCloseAllPanelsShortcut = false;
    bool enableToggleMenuShortcut = false;
    bool enableToggleBookmarkShortcut = false;
    bool enableExportConversationShortcut = false;
    bool enableFullscreenShortcut = false;
    bool enableToggleSidebarShortcut = false;
    // Paddings around the button row, in pixels.
    int horizontalPadding = 0;
    int verticalPadding = 0;

    // The menu-bar footer's configuration.
    static FooterActionsConfig menuBar();

    bool operator==(const FooterActionsConfig&) const = default;
};

}  // namespace tavrin

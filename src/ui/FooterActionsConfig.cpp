/*
 * Builds the preset for the menu-bar footer, setting every flag and both paddings explicitly
 * instead of leaning on the struct's defaults.
 */
#include "ui/FooterActionsConfig.hpp"

#include "core/AppConstants.hpp"

namespace tavrin {

FooterActionsConfig FooterActionsConfig::menuBar() {
    FooterActionsConfig config;
    config.enableScreenshotButton = true;
    config.enablePinButton = true;
    config.enableNewWindowButton = true;
    config.enableQuitButton = true;
    config.enableShortcutsButton = true;
    config.enableSlashCommandsButton = true;
    config.enableWorkspacesButton = true;
    // Off in the menu bar: the save-workspace and new-tab buttons, and below them the focus, close
    // and close-all panel shortcuts; every other flag is on.
    config.enableSaveWorkspaceButton = false;
    config.enableNewTabButton = false;
    config.enableExportConversationButton = true;
    config.enableSettingsButton = true;
    config.enableProfileSwitcher = true;
    config.enableCommandPaletteShortcut = true;
    config.enableGemShortcuts = true;
    config.enableReloadShortcut = true;
    config.enableSwitchModelShortcut = true;
    config.enableFocusPanelShortcuts = false;
    config.enableClosePanelShortcut = false;
    config.enableCloseAllPanelsShortcut = false;
    config.enableToggleMenuShortcut = true;
    config.enableToggleBookmarkShortcut = true;
    config.enableExportConversationShortcut = true;
    config.enableFullscreenShortcut = true;
    config.enableToggleSidebarShortcut = true;
    // Paddings come from the app-wide menu-bar constants, which FooterActionsView applies as the
    // bar's start, end, top and bottom margins.
    config.horizontalPadding = menuBarFooterHorizontalPadding;
    config.verticalPadding = menuBarFooterVerticalPadding;
    return config;
}

}  // namespace tavrin

/*
 * Turns a footer configuration into a flat list of key bindings and finds the binding for a
 * pressed key. bindings() keeps an entry only when its flag is on, in a fixed order, and match()
 * scans that list, so the order decides which entry wins when two share a key.
 */
#include "ui/FooterShortcutBindings.hpp"

namespace tavrin {

std::vector<FooterKeyBinding> FooterShortcutBindings::bindings(const FooterActionsConfig& config) {
    namespace S = AppShortcuts;
    std::vector<FooterKeyBinding> result;
    // index carries the position for the numbered tables and stays 0 for the single keys.
    auto add = [&](bool enabled, const S::Shortcut& shortcut, FooterKeyAction action, int index = 0) {
        if (enabled) result.push_back(FooterKeyBinding{shortcut, action, index});
    };

    // Keys of the visible buttons.
    add(config.enableSettingsButton, settings, FooterKeyAction::settings);
    add(config.enableQuitButton, S::quit, FooterKeyAction::quit);
    add(config.enableShortcutsButton, S::showHotkeys, FooterKeyAction::showHotkeys);
    add(config.enableScreenshotButton, S::screenshot, FooterKeyAction::screenshot);
    add(config.enablePinButton, S::pinWindow, FooterKeyAction::pin);
    add(config.enableNewWindowButton, S::newWindow, FooterKeyAction::newWindow);
    add(config.enableNewTabButton, S::newTab, FooterKeyAction::newTab);

    // Hidden shortcuts.
    add(config.enableCommandPaletteShortcut, S::commandPalette, FooterKeyAction::commandPalette);
    add(config.enableReloadShortcut, S::reload, FooterKeyAction::reload);
    add(config.enableSwitchModelShortcut, S::switchModel, FooterKeyAction::switchModel);
    add(config.enableClosePanelShortcut, S::closePanel, FooterKeyAction::closePanel);
    add(config.enableCloseAllPanelsShortcut, S::closeAllPanels, FooterKeyAction::closeAllPanels);
    add(config.enableToggleMenuShortcut, S::toggleWebViewMenu, FooterKeyAction::toggleWebViewMenu);
    add(config.enableToggleBookmarkShortcut, S::toggleBookmark, FooterKeyAction::toggleBookmark);
    add(config.enableExportConversationShortcut, S::exportConversation, FooterKeyAction::exportConversation);
    add(config.enableFullscreenShortcut, S::fullscreen, FooterKeyAction::fullscreen);
    add(config.enableToggleSidebarShortcut, S::toggleSidebar, FooterKeyAction::toggleSidebar);
    // One binding per entry of the gem table, all switched by one flag, with the entry's position
    // as index.
    for (int digit = 0; digit < static_cast<int>(S::openGemOrBookmark.size()); ++digit) {
        add(config.enableGemShortcuts, S::openGemOrBookmark[digit], FooterKeyAction::gemShortcut, digit);
    }
    // Likewise the panel-focus keys, with the panel's position as index.
    for (int panel = 0; panel < static_cast<int>(S::focusPanel.size()); ++panel) {
        add(config.enableFocusPanelShortcuts, S::focusPanel[panel], FooterKeyAction::focusPanel, panel);
    }
    return result;
}

// Example: keyval 'N' with Ctrl and Shift held is lowered to 'n' and matches only a binding of 'n'
// whose modifiers are exactly Ctrl and Shift, not one of Ctrl alone.
std::optional<FooterKeyBinding> FooterShortcutBindings::match(const std::vector<FooterKeyBinding>& bindings,
                                                              std::uint32_t keyval, KeyModifiers held) {
    // With Shift held the toolkit reports the upper-case letter.
    if (keyval >= 'A' && keyval <= 'Z') keyval = keyval - 'A' + 'a';
    // The first match in list order wins; no match gives nullopt.
    for (const auto& binding : bindings) {
        if (binding.shortcut.key == keyval && binding.shortcut.modifiers == held) return binding;
    }
    return std::nullopt;
}

}  // namespace tavrin

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/FooterActionsConfig.hpp"
#include "settings/AppShortcuts.hpp"
#include "settings/KeyModifiers.hpp"

namespace tavrin {

// What a key of the footer bar triggers.
enum class FooterKeyAction {
    settings,
    quit,
    showHotkeys,
    screenshot,
    pin,
    newWindow,
    newTab,
    commandPalette,
    reload,
    switchModel,
    closePanel,
    closeAllPanels,
    toggleWebViewMenu,
    toggleBookmark,
    exportConversation,
    fullscreen,
    toggleSidebar,
    gemShortcut,  // index: the digit 0 to 9
    focusPanel,   // index: the panel 0 to 2
};

struct FooterKeyBinding {
    AppShortcuts::Shortcut shortcut;
    FooterKeyAction action;
    int index = 0;
};

// The keys a footer bar binds for a configuration: the keys of its switched-on buttons and
// its switched-on hidden shortcuts, and the matching of a pressed key against them.
class FooterShortcutBindings {
public:
    // Ctrl+comma opens the settings; it is the settings button's own key, not a table entry.
    static constexpr AppShortcuts::Shortcut settings = AppShortcuts::make(',', {KeyModifier::Ctrl});

    static std::vector<FooterKeyBinding> bindings(const FooterActionsConfig& config);

    // The binding whose key is `keyval` (a keysym; letters in either case) and whose
    // modifiers are exactly `held`.
    static std::optional<FooterKeyBinding> match(const std::vector<FooterKeyBinding>& bindings, std::uint32_t keyval,
                                                 KeyModifiers held);
};

}  // namespace tavrin

/*
 * Builds a small button labelled with a shortcut's display name, or an em dash when there is none.
 * A shared stylesheet styles it, with a dimmer "empty" look for the dash. Given a tap action, the
 * badge is clickable; without one, it ignores the pointer and keyboard focus and only shows the
 * key.
 */
#include "library/views/ShortcutBadge.hpp"

#include "library/GemShortcutHandler.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {

namespace {

const char* badgeStyles = R"(
button.shortcut-badge { min-height: 0; min-width: 0; padding: 4px 8px; border-radius: 4px; border: none;
  box-shadow: none; font-size: smaller; font-weight: 500; color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7);
  background: alpha(@theme_selected_bg_color, 0.2); }
button.shortcut-badge.empty { color: alpha(currentColor, 0.55); background: alpha(currentColor, 0.12); }
)";

}  // namespace

ShortcutBadge::ShortcutBadge(std::optional<std::string> shortcutKey, std::function<void()> onTap)
    : Gtk::Button(text(shortcutKey)) {
    installStyleSheet(badgeStyles);
    add_css_class("shortcut-badge");
    if (!shortcutKey) add_css_class("empty");
    // Clicking the badge does not move keyboard focus onto it.
    set_focus_on_click(false);
    if (onTap) {
        signal_clicked().connect(std::move(onTap));
    } else {
        // Without an action, pointer events go through to the widget beneath, and the badge leaves
        // the focus chain.
        set_can_target(false);
        set_focusable(false);
    }
}

std::string ShortcutBadge::text(const std::optional<std::string>& shortcutKey) {
    return shortcutKey ? GemShortcutHandler::displayName(*shortcutKey) : "\u2014";
}

}  // namespace tavrin

#pragma once

#include <functional>
#include <optional>
#include <string>

#include <gtkmm/button.h>

namespace tavrin {

// The tag that shows the Ctrl+digit key of a bookmark or gem ("Ctrl+5"), or "—" without one; a
// click anywhere on it runs its tap action, when it has one.
class ShortcutBadge : public Gtk::Button {
public:
    ShortcutBadge(std::optional<std::string> shortcutKey, std::function<void()> onTap = {});

    static std::string text(const std::optional<std::string>& shortcutKey);
};

}  // namespace tavrin

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavrin {

// One entry of the tray item's menu: a label with an optional action and submenu, or a separator.
struct TrayMenuItem {
    std::string label;
    bool enabled = true;
    bool isSeparator = false;
    // Shown beside the label, in dbusmenu's form: modifier names then the key, e.g. {"Control", "q"}.
    std::vector<std::string> shortcut;
    std::vector<TrayMenuItem> children;
    std::function<void()> action;
    // The application action the entry starts ("app.new-window"), when it is one.
    std::string actionName;

    static TrayMenuItem separator() {
        TrayMenuItem item;
        item.isSeparator = true;
        return item;
    }
};

}  // namespace tavrin

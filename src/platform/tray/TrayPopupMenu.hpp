#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/tray/TrayMenuItem.hpp"

namespace Gtk {
class PopoverMenu;
class Window;
}  // namespace Gtk

namespace tavrin {

// The tray item's menu drawn by us, for tray hosts that ask the item to show its own menu
// (ContextMenu) instead of drawing the exported one: a popover menu from a small undecorated
// window at the click point.
class TrayPopupMenu {
public:
    using Point = std::pair<int, int>;

    TrayPopupMenu();
    ~TrayPopupMenu();
    TrayPopupMenu(const TrayPopupMenu&) = delete;
    TrayPopupMenu& operator=(const TrayPopupMenu&) = delete;

    void popup(std::vector<TrayMenuItem> items, std::optional<Point> point);
    bool isShown() const;

private:
    // The menu and its window go (the window while still shown).
    void dropWindow();

    std::vector<TrayMenuItem> items_;
    std::unique_ptr<Gtk::Window> window_;
    Gtk::PopoverMenu* popover_ = nullptr;
};

}  // namespace tavrin

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/popover.h>

#include "storage/BookmarkFolder.hpp"

namespace tavrin {

// The header of one folder in the sidebar's bookmarks: a chevron, the folder in its colour, its
// name and the number of bookmarks shown. A click collapses or expands the folder; the context
// menu (right click, or Shift+F10 / the Menu key) recolours or deletes it.
class SidebarFolderHeader : public Gtk::Button {
public:
    struct Actions {
        std::function<void()> onToggle;
        std::function<void(const std::string& color)> onColor;  // a FolderColor raw value
        std::function<void()> onDelete;
    };

    SidebarFolderHeader(const BookmarkFolder& folder, std::size_t count, bool collapsed, Actions actions);
    ~SidebarFolderHeader() override;

    void showMenu();
    // The colour of the folder icon, "#rrggbb" (blue without a stored colour or a known one).
    static std::string displayColor(const std::optional<std::string>& stored);
    // "Red" for "red".
    static std::string colorTitle(const std::string& raw);

private:
    void releaseMenu();

    Actions actions_;
    bool menuReleased_ = false;
    std::optional<std::string> storedColor_;
    Gtk::Popover menu_;
};

}  // namespace tavrin

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>

#include "storage/BookmarkFolder.hpp"

namespace tavrin {

// The header of one folder in the sidebar's bookmarks: a chevron, the folder in its colour, its
// name and the number of bookmarks shown. A click collapses or expands the folder; the context
// menu (right click, or Shift+F10 / the Menu key) recolours or deletes it.
class SidebarFolderHeader : public Gtk::Button {
public:
    struct Actions {
        std::function<void(const BookmarkFolder&)> onToggle;
        std::function<void(const BookmarkFolder&, const std::string& color)> onColor;  // a FolderColor raw value
        std::function<void(const BookmarkFolder&)> onDelete;
    };

    explicit SidebarFolderHeader(Actions actions);
    ~SidebarFolderHeader() override;

    // Shows `folder` with the number of its bookmarks shown (a recycled header shows another).
    void show(const BookmarkFolder& folder, std::size_t count, bool collapsed);
    const BookmarkFolder& folder() const { return folder_; }

    void showMenu();
    // The context menu (made on first use).
    Gtk::Popover& menu();
    // The colour of the folder icon, "#rrggbb" (blue without a stored colour or a known one).
    static std::string displayColor(const std::optional<std::string>& stored);
    // "Red" for "red".
    static std::string colorTitle(const std::string& raw);

private:
    void buildMenu();
    void releaseMenu();

    Actions actions_;
    BookmarkFolder folder_;
    Gtk::Image* chevron_ = nullptr;
    Gtk::Image* icon_ = nullptr;
    Gtk::Label name_;
    Gtk::Label count_;
    std::string colorClass_;
    std::unique_ptr<Gtk::Popover> menu_;
};

}  // namespace tavrin

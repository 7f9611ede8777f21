#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/popover.h>

namespace tavrin {

// A row of the bookmark list with a context menu of its own, made on the first secondary click
// (a popover is a surface of its own, too dear for every row) and taken down with the row.
class BookmarkMenuRow : public Gtk::Box {
public:
    using Entry = std::pair<std::string, std::function<void()>>;  // an empty label is a divider

    BookmarkMenuRow();
    ~BookmarkMenuRow() override;

    void setMenu(std::vector<Entry> entries);

private:
    void popup(double x, double y);

    std::vector<Entry> entries_;
    std::unique_ptr<Gtk::Popover> menu_;
};

}  // namespace tavrin

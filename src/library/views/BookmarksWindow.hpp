#pragma once

#include <functional>
#include <memory>

#include <gtkmm/window.h>

#include "library/views/BookmarksListContent.hpp"

namespace tavrin {

// A window of its own around the bookmark list of the active profile, with a "New Folder"
// button: where "Manage Bookmarks" leads.
class BookmarksWindow : public Gtk::Window {
public:
    explicit BookmarksWindow(BookmarksListContent::Actions actions);

    BookmarksListContent& content() { return *content_; }

private:
    BookmarksListContent* content_ = nullptr;
};

}  // namespace tavrin

#pragma once

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/searchentry.h>

namespace tavrin {

// The keyboard-shortcuts list: the global hot key and every in-app shortcut, with a search.
class ShortcutsView : public Gtk::Box {
public:
    ShortcutsView();

    // The rows shown for the current search, as "title\tkeys".
    std::vector<std::string> visibleRows() const;

private:
    void rebuild();

    Gtk::SearchEntry search_;
    Gtk::ListBox list_;
};

}  // namespace tavrin

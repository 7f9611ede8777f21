#pragma once

#include <giomm/menumodel.h>
#include <gtkmm/box.h>
#include <gtkmm/listbox.h>

namespace tavrin {

// Gives a list row a menu that opens at the pointer on a right click. The menu's items name
// actions of the row's own action groups ("row.delete", ...).
class RowContextMenu {
public:
    static void attach(Gtk::Box& row, const Glib::RefPtr<Gio::MenuModel>& menu);
    // The position of the list's row that holds the keyboard focus, or -1: the row that the
    // Delete key acts on.
    static int focusedRowIndex(Gtk::ListBox& list);
};

}  // namespace tavrin

/*
 * Attaches a right-click menu to a list row and finds the row with keyboard focus. The popover is
 * parented to the row and shown at the click point. The focused row's index lets keyboard handlers
 * act on the same row the menu would.
 */
#include "commands/views/RowContextMenu.hpp"

#include <gdkmm/rectangle.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/popovermenu.h>

namespace tavrin {

void RowContextMenu::attach(Gtk::Box& row, const Glib::RefPtr<Gio::MenuModel>& menu) {
    // A child of the row: the row's box lets go of it when the row goes.
    auto* popover = Gtk::make_managed<Gtk::PopoverMenu>(menu);
    popover->set_parent(row);
    popover->set_has_arrow(false);
    popover->set_halign(Gtk::Align::START);
    auto click = Gtk::GestureClick::create();
    // Button 3 is the secondary (right) button; other clicks pass on to the row's own handlers.
    click->set_button(3);
    click->signal_pressed().connect([popover](int, double x, double y) {
        // A 1×1 rectangle at the press point, in row coordinates, makes the menu open at the
        // pointer, not at the row's centre.
        popover->set_pointing_to(Gdk::Rectangle(static_cast<int>(x), static_cast<int>(y), 1, 1));
        popover->popup();
    });
    row.add_controller(click);
}

int RowContextMenu::focusedRowIndex(Gtk::ListBox& list) {
    GtkWidget* child = gtk_widget_get_focus_child(GTK_WIDGET(list.gobj()));
    // The focus may rest on something other than a row, or on nothing; both give -1.
    if (!child || !GTK_IS_LIST_BOX_ROW(child)) return -1;
    return gtk_list_box_row_get_index(GTK_LIST_BOX_ROW(child));
}

}  // namespace tavrin

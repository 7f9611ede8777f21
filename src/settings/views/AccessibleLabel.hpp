#pragma once

#include <string>

#include <gtkmm/widget.h>

namespace tavrin {

// Gives a widget the name that screen readers (and the accessibility tree) announce: icon-only
// buttons have no visible words of their own.
inline void setAccessibleLabel(Gtk::Widget& widget, const std::string& label) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}

}  // namespace tavrin

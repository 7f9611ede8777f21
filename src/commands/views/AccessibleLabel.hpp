#pragma once

#include <string>

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

namespace tavrin {

// Names a widget for assistive technologies (and the desktop tests that read the
// accessibility tree): icon-only buttons and fields without a visible label.
inline void setAccessibleLabel(Gtk::Widget& widget, const std::string& label) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}

}  // namespace tavrin

#pragma once

#include <string>

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

namespace tavrin {

// Names a control for screen readers (and the accessibility tree) when its visible content is
// not plain text: icon-only buttons, fields without a visible label, a row of key caps.
// (The automatic names of AccessibleNames leave a control named here alone.)
inline void setAccessibleLabel(Gtk::Widget& widget, const std::string& label) {
    g_object_set_data(G_OBJECT(widget.gobj()), "tavrin-accessible-label", GINT_TO_POINTER(1));
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}

// Keeps a picture that only decorates (an icon beside its own words, a picture inside a named
// button) out of what a screen reader reads. Before the widget is first shown.
inline void markDecorative(Gtk::Widget& widget) {
    widget.property_accessible_role() = Gtk::Accessible::Role::PRESENTATION;
}

// A container that only lays out what it holds: screen readers read its children, not a
// toolkit class name in its place. Before the widget is first shown.
inline void markLayoutGroup(Gtk::Widget& widget) { widget.property_accessible_role() = Gtk::Accessible::Role::GROUP; }

}  // namespace tavrin

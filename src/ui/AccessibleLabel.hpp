#pragma once

#include <string>

#include <gtk/gtk.h>
#include <gtkmm/togglebutton.h>
#include <gtkmm/widget.h>

namespace tavrin {

// Names a control for screen readers (and the accessibility tree) when its visible content is
// not plain text: icon-only buttons, fields without a visible label, a row of key caps.
// (The automatic names of AccessibleNames leave a control named here alone.) A button with a
// mnemonic label is also read by that label; the name given here replaces it, so it is said once.
inline void setAccessibleLabel(Gtk::Widget& widget, const std::string& label) {
    g_object_set_data(G_OBJECT(widget.gobj()), "tavrin-accessible-label", GINT_TO_POINTER(1));
    gtk_accessible_reset_relation(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}

// Says whether a control is the chosen one of its group: the shown tab, the highlighted row.
inline void setAccessibleSelected(Gtk::Widget& widget, bool selected) {
    gtk_accessible_update_state(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_STATE_SELECTED, selected ? TRUE : FALSE,
                                -1);
}

// Says whether a control is ticked: the one of a group of choices in force, the active profile.
inline void setAccessibleChecked(Gtk::Widget& widget, bool checked) {
    gtk_accessible_update_state(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_STATE_CHECKED,
                                checked ? GTK_ACCESSIBLE_TRISTATE_TRUE : GTK_ACCESSIBLE_TRISTATE_FALSE, -1);
}

// One of a group of choices (a folder, a colour, a profile): read as a radio button, which says
// whether it is the chosen one ("Green, radio button, checked"). A push button hands a checked
// state to AT-SPI too, but screen readers never say it; and the choice is a state, never a mark
// ("✓") in the name. Before the widget is first shown; setAccessibleChecked then follows the
// choice.
inline void markChoice(Gtk::Widget& widget, bool chosen) {
    widget.property_accessible_role() = Gtk::Accessible::Role::RADIO;
    setAccessibleChecked(widget, chosen);
}

// A toggle button of a group of choices (PDF or JSON) is read as such a choice: a toggle button
// held down only says "pressed", which screen readers don't read as a choice.
inline void exposeChoice(Gtk::ToggleButton& button) {
    markChoice(button, button.get_active());
    button.signal_toggled().connect([&button]() { setAccessibleChecked(button, button.get_active()); });
}

// Keeps a picture that only decorates (an icon beside its own words, a picture inside a named
// button) out of what a screen reader reads. Before the widget is first shown.
inline void markDecorative(Gtk::Widget& widget) {
    widget.property_accessible_role() = Gtk::Accessible::Role::PRESENTATION;
}

// A container that only lays out what it holds: screen readers read its children, not a
// toolkit class name in its place. Before the widget is first shown.
inline void markLayoutGroup(Gtk::Widget& widget) { widget.property_accessible_role() = Gtk::Accessible::Role::GROUP; }

// A sheet over a window (a form, a list of keys): read as a dialog by its title, not as a filler.
// Before the window is first shown.
inline void markDialog(Gtk::Widget& window) { window.property_accessible_role() = Gtk::Accessible::Role::DIALOG; }

}  // namespace tavrin

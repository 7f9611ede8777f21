#include "ui/AccessibleNames.hpp"

#include <string>

#include <gtk/gtk.h>

namespace tavrin {

namespace {

// The words of the labels shown inside a widget, in order (not those of its menu).
void collectLabels(GtkWidget* widget, std::string& words) {
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
        if (GTK_IS_POPOVER(child)) continue;
        if (GTK_IS_LABEL(child)) {
            const char* text = gtk_label_get_text(GTK_LABEL(child));
            if (text && *text) {
                if (!words.empty()) words += ' ';
                words += text;
            }
        } else {
            collectLabels(child, words);
        }
    }
}

std::string tooltipOf(GtkWidget* widget) {
    const char* tip = gtk_widget_get_tooltip_text(widget);
    return tip ? std::string(tip) : std::string();
}

void setName(GtkWidget* widget, const std::string& name) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
}

// A text field without a visible label is named by the words it shows while empty, else by its
// tooltip.
void nameField(GtkWidget* field) {
    gchar* placeholder = nullptr;
    g_object_get(field, "placeholder-text", &placeholder, nullptr);
    std::string name = placeholder ? placeholder : "";
    g_free(placeholder);
    if (name.empty()) name = tooltipOf(field);
    if (!name.empty()) setName(field, name);
}

gboolean nameOnMap(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 1) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!object || g_object_get_data(object, "tavrin-accessible-label")) return TRUE;
    if (GTK_IS_ENTRY(object) || GTK_IS_SEARCH_ENTRY(object)) {
        nameField(GTK_WIDGET(object));
        return TRUE;
    }
    if (!(GTK_IS_BUTTON(object) || GTK_IS_MENU_BUTTON(object))) return TRUE;
    GtkWidget* widget = GTK_WIDGET(object);
    const char* label = GTK_IS_BUTTON(object) ? gtk_button_get_label(GTK_BUTTON(object))
                                              : gtk_menu_button_get_label(GTK_MENU_BUTTON(object));
    if (label && *label) {
        // A mnemonic label ("_Cancel", a dialog's buttons) names its button already; the button
        // naming itself by the same words too would have it said twice.
        if (GTK_IS_BUTTON(object) && gtk_button_get_use_underline(GTK_BUTTON(object))) {
            gtk_accessible_reset_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL);
        }
        return TRUE;
    }
    // A menu button's own inner button is read by its menu button's name (GTK labels it so);
    // naming it as well would have that name said twice.
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent && GTK_IS_MENU_BUTTON(parent)) return TRUE;
    std::string name = tooltipOf(widget);
    if (name.empty()) collectLabels(widget, name);
    if (!name.empty()) setName(widget, name);
    return TRUE;
}

}  // namespace

void AccessibleNames::install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The class must be initialised before its signal can be looked up.
    gpointer widgetClass = g_type_class_ref(GTK_TYPE_WIDGET);
    const guint map = g_signal_lookup("map", GTK_TYPE_WIDGET);
    if (map != 0) g_signal_add_emission_hook(map, 0, nameOnMap, nullptr, nullptr);
    g_type_class_unref(widgetClass);
}

}  // namespace tavrin

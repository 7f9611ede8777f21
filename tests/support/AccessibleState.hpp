#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include "support/WidgetTree.hpp"

namespace tavrin::testing {

// What GTK hands screen readers of a widget, read in-process: its name, and whether it is read as
// the chosen one of a group of choices. (The end-to-end tests read the same over AT-SPI.)

// Whether screen readers call the widget `name`.
inline ::testing::AssertionResult readsAs(Gtk::Widget& widget, const std::string& name) {
    char* actual =
        gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str());
    if (!actual) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "read as " << actual << ", not \"" << name << "\"";
    g_free(actual);
    return failure;
}

// How a screen reader reads the widget as a choice: "chosen" or "not chosen" for a radio button,
// whose checked state screen readers say; "no choice" for any other role (a push button's checked
// state reaches AT-SPI, but no screen reader says it).
inline std::string choiceOf(Gtk::Widget& widget) {
    auto* accessible = GTK_ACCESSIBLE(widget.gobj());
    if (gtk_accessible_get_accessible_role(accessible) != GTK_ACCESSIBLE_ROLE_RADIO) return "no choice";
    char* other =
        gtk_test_accessible_check_state(accessible, GTK_ACCESSIBLE_STATE_CHECKED, GTK_ACCESSIBLE_TRISTATE_TRUE);
    if (!other) return "chosen";
    g_free(other);
    return "not chosen";
}

// The widgets under `root` that screen readers read as choices (radio buttons), in tree order.
inline std::vector<Gtk::Widget*> choicesUnder(Gtk::Widget& root) {
    return widgetsUnder(root, [](Gtk::Widget& widget) {
        return gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(widget.gobj())) == GTK_ACCESSIBLE_ROLE_RADIO;
    });
}

}  // namespace tavrin::testing

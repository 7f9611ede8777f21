#include <gtest/gtest.h>

#include <gtkmm/window.h>

#include "platform/windows/WindowGroups.hpp"

namespace tavrin {
namespace {

// GTK limits what a modal window holds back to the windows of its window group.
GtkWindowGroup* group(Gtk::Window& window) { return gtk_window_get_group(window.gobj()); }

// A modal window shares a group with the window it is modal over, and with no other window: not
// with one opened from that window without being modal over it (Settings opened from a main
// window), nor with one of its own.
TEST(WindowGroupsTest, AModalWindowSharesItsGroupOnlyWithTheWindowItIsModalOver) {
    WindowGroups groups;
    Gtk::Window main, settings, other;
    settings.set_transient_for(main);
    // Made modal before and after it is made transient: GTK joins the parent's group by itself
    // only in the first case.
    Gtk::Window sheet;
    sheet.set_modal(true);
    sheet.set_transient_for(settings);
    Gtk::Window alert;
    alert.set_transient_for(settings);
    alert.set_modal(true);
    Gtk::Window mainSheet;
    mainSheet.set_modal(true);
    mainSheet.set_transient_for(main);

    EXPECT_EQ(group(sheet), group(settings));
    EXPECT_EQ(group(alert), group(settings));
    EXPECT_EQ(group(mainSheet), group(main));
    for (auto* window : {&main, &settings, &other}) EXPECT_NE(group(*window), gtk_window_get_group(nullptr));
    EXPECT_NE(group(main), group(settings));
    EXPECT_NE(group(other), group(main));
    EXPECT_NE(group(other), group(settings));

    // Settings opened again over another window keeps its sheets with it, and no longer
    // shares with the first one.
    settings.set_transient_for(other);
    EXPECT_EQ(group(sheet), group(settings));
    EXPECT_NE(group(settings), group(other));
    EXPECT_NE(group(settings), group(main));
    // A sheet that stops being modal is a window of its own.
    alert.set_modal(false);
    EXPECT_NE(group(alert), group(settings));
}

}  // namespace
}  // namespace tavrin

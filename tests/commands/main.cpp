#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

// GTK is set up once when a display is there; the view tests skip without one.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (gtk_init_check()) Gtk::init_gtkmm_internals();
    return RUN_ALL_TESTS();
}

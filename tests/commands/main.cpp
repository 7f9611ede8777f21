#include <gtest/gtest.h>
#include <gtk/gtk.h>

// GTK is set up once when a display is there; the view tests skip without one.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    gtk_init_check();
    return RUN_ALL_TESTS();
}

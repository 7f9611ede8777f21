/*
 * Sets up GoogleTest, then either runs a test listing at once or installs log capture and tries to
 * start GTK before running the tests, so listing never needs a display.
 */
#include "support/GtkTestMain.hpp"

#include <cstdio>
#include <string_view>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include "support/LogCapture.hpp"

namespace tavrin::testing {

int runTestsWithGtk(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--gtest_list_tests")) return RUN_ALL_TESTS();
    }
    LogCapture::install();
    // gtk_init_check returns false instead of aborting when no display opens, so the tests still
    // run.
    if (gtk_init_check()) {
        Gtk::init_gtkmm_internals();
    } else {
        std::fputs("No display: the tests that need GTK will fail or skip.\n", stderr);
    }
    return RUN_ALL_TESTS();
}

}  // namespace tavrin::testing

/*
 * Runs this test binary's tests through the shared GTK-aware test entry point.
 */
#include "support/GtkTestMain.hpp"

int main(int argc, char** argv) { return tavrin::testing::runTestsWithGtk(argc, argv); }

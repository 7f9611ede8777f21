#pragma once

namespace tavrin::testing {

// The main of a test program whose tests need GTK: GoogleTest is set up, our log lines are
// captured (see LogCapture), and GTK is initialised when a display is there. Listing the tests
// (CTest's discovery) needs no display.
int runTestsWithGtk(int argc, char** argv);

}  // namespace tavrin::testing

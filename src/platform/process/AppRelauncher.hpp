#pragma once

#include <string>

namespace tavrin {

// Restarts the program in place: the same executable with the same arguments replaces the
// running process, so there is never a moment with two instances or with none.
class AppRelauncher {
public:
    // Does not return when the restart works; otherwise says why it could not, and the running
    // program carries on unchanged.
    static std::string relaunch();
};

}  // namespace tavrin

#pragma once

#include <sys/types.h>

namespace tavrin {

// What the program makes is the user's alone from the moment it is made, whoever makes it: the
// process, and the web engine's processes it starts, create files and folders under the
// file-creation mask 077 (website data, cookies, the HSTS store, a new profile's folder). A
// file the user saves into a folder of their own (an export) takes the mask the user started
// the program with, as any other program's file would.
class FileCreationMask {
public:
    // Remembers the user's mask and sets 077. Call at the start of main, before any thread or
    // process starts.
    static void makeProcessPrivate();
    // The mask the user started the program with; the process's own when it was never tightened.
    static mode_t usersMask();
    // The permissions of a new file of the user's: 0666 less the user's mask.
    static mode_t usersFileMode() { return 0666 & ~usersMask(); }

    // While one lives, the process has the user's mask again: around starting one of the
    // user's own programs (the browser for a link), which must not inherit the private one.
    // Main thread only, and only for the moment of the start.
    class UsersMaskScope {
    public:
        UsersMaskScope();
        ~UsersMaskScope();
        UsersMaskScope(const UsersMaskScope&) = delete;
        UsersMaskScope& operator=(const UsersMaskScope&) = delete;

    private:
        mode_t private_;
    };
};

}  // namespace tavrin

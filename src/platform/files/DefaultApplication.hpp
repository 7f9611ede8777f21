#pragma once

#include <string>

namespace tavrin {

// Opens an address in the desktop's default application for it (the browser for a web page,
// the file manager for a folder, the mail program for a mailto: address). The program started
// is the user's: it runs with the user's file mask, not the program's private one.
class DefaultApplication {
public:
    // Empty when an application took the address; otherwise why none did.
    static std::string open(const std::string& uri);
};

}  // namespace tavrin

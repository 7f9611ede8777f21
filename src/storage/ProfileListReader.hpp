#pragma once

#include <string_view>
#include <vector>

#include "storage/ProfileRecord.hpp"

namespace tavrin {

// Reads the stored profile list, and as much of a damaged one as can still be read, so that
// damage to the list never takes a profile's data out of the user's reach.
class ProfileListReader {
public:
    struct Result {
        std::vector<ProfileRecord> records;
        // Whether anything in the text could not be read (then the text is worth keeping).
        bool damaged = false;
    };

    // A JSON array of records. Records that do not read are left out and mark the list damaged;
    // text that is no JSON at all (cut short, a NUL inside) gives every whole record still in it.
    // A repeated identifier is dropped (and marks the list damaged), and only the first default
    // record stays the default.
    static Result read(std::string_view text);

    // Every whole record object that can be found in the text, in order, whatever surrounds it.
    static std::vector<ProfileRecord> salvage(std::string_view text);
};

}  // namespace tavrin

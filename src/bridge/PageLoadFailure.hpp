#pragma once

#include <string>

namespace tavrin {

// Why the hosted page could not be shown: the address that failed to load, its host and the
// network's own words for the reason.
struct PageLoadFailure {
    std::string address;
    std::string host;
    std::string reason;
    // The request never reached a server (no route, refused, name not found, timed out), as
    // opposed to a server that answered with something the view cannot show.
    bool networkError = false;
};

}  // namespace tavrin

#pragma once

#include <optional>
#include <string>

namespace tavrin {

// Whether an opened bookmark's page shows a missing conversation. Judged by the main
// resource's HTTP status and by the page's own not-found page, which the path of the current
// address names ("/error", ".../404"). Only whole path segments count: an identifier that holds
// "404", a query or fragment with "error", or a sign-in page on another host never do.
class BookmarkPageCheck {
public:
    // `httpStatus`: the main resource's status, none while unknown. `currentURL`: the page's
    // address now, none without one.
    static bool isMissingConversation(std::optional<int> httpStatus, const std::optional<std::string>& currentURL);
};

}  // namespace tavrin

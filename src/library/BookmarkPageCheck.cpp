/*
 * Tells whether an opened bookmark shows a missing conversation: a 404 status decides at once;
 * otherwise the path of the current address is cut at each '/', and any whole segment equal to
 * "error" or "404" counts.
 */
#include "library/BookmarkPageCheck.hpp"

#include <string_view>

#include "library/BookmarkToggle.hpp"

namespace tavrin {

namespace {

bool isNotFoundSegment(std::string_view segment) { return segment == "error" || segment == "404"; }

}  // namespace

bool BookmarkPageCheck::isMissingConversation(std::optional<int> httpStatus,
                                              const std::optional<std::string>& currentURL) {
    if (httpStatus && *httpStatus == 404) return true;
    if (!currentURL) return false;
    const auto pagePath = BookmarkToggle::path(*currentURL);
    if (!pagePath) return false;
    const std::string_view path = *pagePath;
    std::size_t start = 0;
    // The bound "<=" also visits the empty segment after a trailing '/'.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (isNotFoundSegment(path.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace tavrin

#include "library/BookmarkPageCheck.hpp"

#include <glib.h>

#include <string_view>

namespace tavrin {

namespace {

bool isNotFoundSegment(std::string_view segment) { return segment == "error" || segment == "404"; }

}  // namespace

bool BookmarkPageCheck::isMissingConversation(std::optional<int> httpStatus,
                                              const std::optional<std::string>& currentURL) {
    if (httpStatus && *httpStatus == 404) return true;
    if (!currentURL) return false;
    GUri* uri = g_uri_parse(currentURL->c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return false;
    std::string_view path = g_uri_get_path(uri) ? g_uri_get_path(uri) : "";
    bool missing = false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (isNotFoundSegment(path.substr(start, end - start))) {
            missing = true;
            break;
        }
        start = end + 1;
    }
    g_uri_unref(uri);
    return missing;
}

}  // namespace tavrin

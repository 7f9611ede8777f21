#include "platform/files/DefaultApplication.hpp"

#include <gio/gio.h>

#include "core/FileCreationMask.hpp"

namespace tavrin {

std::string DefaultApplication::open(const std::string& uri) {
    // The start is synchronous so that the user's mask is in place exactly while the program
    // is started, and no longer.
    const FileCreationMask::UsersMaskScope usersMask;
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
    std::string reason = error && error->message ? error->message : "no application opens it";
    g_clear_error(&error);
    return reason;
}

}  // namespace tavrin

#pragma once

#include <string_view>

namespace tavrin {

// The page scripts of the conversation export, embedded from scripts/export/*.js when the
// program is built. Each is an immediately invoked function whose value is the result.
struct ExportScripts {
    // JSON text of the rendered messages.
    static const std::string_view extractMessagesScript;
    // {scrolled: true} or {scrolled: false, error: "Container not found"}.
    static const std::string_view scrollToTopScript;
    static const std::string_view scrollToBottomScript;
};

}  // namespace tavrin

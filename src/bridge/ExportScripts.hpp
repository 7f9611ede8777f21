#pragma once

#include <string_view>

namespace tavrin {

// The page scripts of the conversation export, embedded from scripts/export/*.js when the
// program is built. Each is an immediately invoked function whose value is the result, unless
// it says it is a function body.
struct ExportScripts {
    // JSON text of the rendered messages.
    static const std::string_view extractMessagesScript;
    // {scrolled: true} or {scrolled: false, error: "Container not found"}.
    static const std::string_view scrollToTopScript;
    static const std::string_view scrollToBottomScript;
    // Where the user has scrolled the conversation to.
    static const std::string_view scrollPositionScript;
    // Function bodies for an asynchronous call: the wait for the messages to settle
    // (quietMs, idleMs, limitMs), and the way back to a scroll position (position).
    static const std::string_view settleScript;
    static const std::string_view restoreScrollScript;
};

}  // namespace tavrin

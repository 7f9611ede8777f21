#pragma once

#include <string>

namespace tavrin {

// A conversation listed in the Gemini page's side navigation. Read from the page, never stored.
struct ChatConversation {
    std::string id;     // the lower-case hexadecimal identifier after "/app/"
    std::string title;  // trimmed, never empty
    std::string url;    // the link's href as the page gives it (a path on the Gemini origin)
    bool isPinned = false;

    bool operator==(const ChatConversation&) const = default;
};

}  // namespace tavrin

#pragma once

#include <functional>
#include <string>

namespace tavrin {

// Opens the rename sheet of the bookmark of a conversation in the surface that placed it.
// The default value does nothing.
struct BookmarkRenameAction {
    std::function<void(const std::string& conversationId, const std::string& currentTitle)> action;

    void operator()(const std::string& conversationId, const std::string& currentTitle) const {
        if (action) action(conversationId, currentTitle);
    }
};

}  // namespace tavrin

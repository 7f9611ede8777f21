#pragma once

#include <functional>
#include <string>

namespace tavrin {

// Opens the move-to-folder sheet of the bookmark of a conversation in the surface that placed
// it. The default value does nothing.
struct BookmarkOrganizeAction {
    std::function<void(const std::string& conversationId)> action;

    void operator()(const std::string& conversationId) const {
        if (action) action(conversationId);
    }
};

}  // namespace tavrin

#pragma once

#include <functional>
#include <vector>

#include "storage/ChatConversation.hpp"

namespace tavrin {

// The recent conversations of the page a palette belongs to, behind an interface so that the
// palette model never sees a web view. The bridge implements it over the page's sidebar list.
class RecentConversations {
public:
    virtual ~RecentConversations();

    // Reads the page's list again. `done` runs once on the main thread when the read ended,
    // failed or was skipped (no page, or a read already running).
    virtual void refresh(std::function<void()> done) = 0;
    // The last list read: pinned conversations first, then the others, each in page order.
    virtual std::vector<ChatConversation> conversations() const = 0;
};

}  // namespace tavrin

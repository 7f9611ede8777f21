#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <sigc++/connection.h>

#include "bridge/ChatConversationCacheManager.hpp"
#include "commands/RecentConversations.hpp"

namespace tavrin {

class WebViewStore;

// The recent conversations of one page for its command palette: a conversation cache of its
// own that reads the page of `store` (held weakly) when asked.
class PageRecentConversations : public RecentConversations {
public:
    explicit PageRecentConversations(const std::shared_ptr<WebViewStore>& store);
    ~PageRecentConversations() override;

    void refresh(std::function<void()> done) override;
    std::vector<ChatConversation> conversations() const override;

private:
    ChatConversationCacheManager cache_;
    std::vector<std::function<void()>> waiting_;
    sigc::connection changed_;
};

}  // namespace tavrin

/*
 * Refresh queues its callback and starts the cache's load; the cache's change signal, once loading
 * has stopped, runs every queued callback.
 */
#include "bridge/PageRecentConversations.hpp"

#include "bridge/WebViewStore.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

PageRecentConversations::PageRecentConversations(const std::shared_ptr<WebViewStore>& store) {
    if (store && store->webView()) cache_.setWebView(store->webView());
    changed_ = cache_.signalChanged().connect([this] {
        if (cache_.isLoading()) return;
        // Moved out first, so a callback that calls refresh again queues for the next load instead
        // of this one.
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& done : waiting) done();
    });
}

PageRecentConversations::~PageRecentConversations() { changed_.disconnect(); }

void PageRecentConversations::refresh(std::function<void()> done) {
    if (!cache_.webView()) {
        // With no web view, done still runs, later on the main queue, never inside refresh.
        if (done) MainQueue::async(std::move(done));
        return;
    }
    if (done) waiting_.push_back(std::move(done));
    if (!cache_.isLoading()) cache_.refresh();
}

std::vector<ChatConversation> PageRecentConversations::conversations() const { return cache_.conversations(); }

}  // namespace tavrin

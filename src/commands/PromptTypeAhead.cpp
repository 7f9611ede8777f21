#include "commands/PromptTypeAhead.hpp"

#include "core/Logger.hpp"

namespace tavrin {

TypeAheadPage::~TypeAheadPage() = default;

void PromptTypeAhead::hold() {
    if (holding_) return;
    holding_ = true;
    since_ = std::chrono::steady_clock::now();
}

void PromptTypeAhead::deliver() {
    if (!holding_) return;
    wanted_ = true;
    if (!asking_) attempt();
}

void PromptTypeAhead::pageLoaded() {
    if (!holding_ || !wanted_ || asking_) return;
    retry_.cancel();
    attempt();
}

void PromptTypeAhead::attempt() {
    if (!page_) {
        finish();
        return;
    }
    asking_ = true;
    const std::size_t sent = held_.size();
    page_->typeAhead(
        held_, lifetime_.wrap<bool>(std::function<void(bool)>([this, sent](bool typed) { answered(sent, typed); })));
}

void PromptTypeAhead::answered(std::size_t sent, bool typed) {
    asking_ = false;
    if (typed) {
        if (sent > 0) Logger::shared().info("Keys typed ahead handed to the page: " + std::to_string(sent) + " bytes");
        held_.erase(0, sent);
        // Keys typed while the page was asked follow those it took.
        if (held_.empty()) {
            finish();
        } else {
            attempt();
        }
        return;
    }
    if (std::chrono::steady_clock::now() - since_ >= patience_) {
        Logger::shared().warning("The page could not take the keys typed ahead in time; " +
                                 std::to_string(held_.size()) + " bytes dropped");
        finish();
        return;
    }
    retry_.schedule(retryInterval, lifetime_.wrap([this]() {
        if (holding_ && !asking_) attempt();
    }));
}

void PromptTypeAhead::finish() {
    holding_ = false;
    wanted_ = false;
    held_.clear();
    retry_.cancel();
}

}  // namespace tavrin

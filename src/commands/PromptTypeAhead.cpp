#include "commands/PromptTypeAhead.hpp"

#include <string>
#include <utility>

#include "core/Logger.hpp"

namespace tavrin {

TypeAheadPage::~TypeAheadPage() = default;
HeldKeys::~HeldKeys() = default;

namespace {

std::string keysText(std::size_t count) { return std::to_string(count) + (count == 1 ? " key" : " keys"); }

}  // namespace

void PromptTypeAhead::hold(std::shared_ptr<HeldKeys> keys) {
    if (holding_ && keys_ == keys) return;
    // A hold still running for another window ends with it.
    if (holding_) release();
    keys_ = std::move(keys);
    holding_ = static_cast<bool>(keys_);
    askedThisHold_ = false;
}

void PromptTypeAhead::keyHeld() {
    if (!holding_) return;
    if (keys_->count() == 1) Logger::shared().debug("Holding keys typed ahead until the page can take them");
    deliver();
}

void PromptTypeAhead::deliver() {
    if (!holding_) return;
    wanted_ = true;
    startClock();
    if (!asking_) attempt();
}

void PromptTypeAhead::pageLoaded() {
    if (!holding_ || !wanted_ || asking_) return;
    retry_.cancel();
    attempt();
}

void PromptTypeAhead::release() {
    if (!holding_) return;
    if (const std::size_t count = keys_->count(); count > 0) {
        Logger::shared().info("The window went before its page could take the keys typed ahead; " + keysText(count) +
                              " dropped");
    }
    keys_->drop();
    finish();
}

void PromptTypeAhead::startClock() {
    if (deadline_.isPending()) return;
    deadline_.schedule(patience_, lifetime_.wrap([this]() { giveUp(); }));
}

void PromptTypeAhead::attempt() {
    retry_.cancel();
    if (!page_) {
        answered(TypeAheadPage::Readiness::gone);
        return;
    }
    asking_ = true;
    const unsigned ask = ++asks_;
    const TypeAheadPage::Question question{!std::exchange(askedThisHold_, true), patience_};
    std::function<void(TypeAheadPage::Readiness)> answer = [this, ask](TypeAheadPage::Readiness readiness) {
        // The hold this question was for has ended (given up, released) since.
        if (!asking_ || ask != asks_) return;
        asking_ = false;
        answered(readiness);
    };
    page_->takeKeyboard(question, lifetime_.wrap<TypeAheadPage::Readiness>(std::move(answer)));
}

void PromptTypeAhead::answered(TypeAheadPage::Readiness readiness) {
    if (!holding_) return;
    switch (readiness) {
        case TypeAheadPage::Readiness::ready: {
            // Keys typed while the page was asked are in the hold too, after the others.
            const std::size_t count = keys_->count();
            auto keys = keys_;
            finish();
            keys->handOn();
            if (count > 0) Logger::shared().info("Keys typed ahead handed to the page: " + keysText(count));
            return;
        }
        case TypeAheadPage::Readiness::gone:
            if (const std::size_t count = keys_->count(); count > 0) {
                Logger::shared().info("The page went before it could take the keys typed ahead; " + keysText(count) +
                                      " dropped");
            }
            keys_->drop();
            finish();
            return;
        case TypeAheadPage::Readiness::notYet:
            retry_.schedule(retryInterval, lifetime_.wrap([this]() {
                if (holding_ && !asking_) attempt();
            }));
            return;
    }
}

void PromptTypeAhead::giveUp() {
    if (!holding_) return;
    const std::size_t count = keys_->count();
    auto keys = keys_;
    finish();
    // The keys were typed into this page's window: they go where its keyboard is now, as they
    // would have without the hold.
    keys->handOn();
    // A count, never the keys: they may be a password typed into the wrong place.
    if (count > 0)
        Logger::shared().warning("The page did not take the keys typed ahead in time; " + keysText(count) +
                                 " handed to it as it stands");
}

void PromptTypeAhead::finish() {
    holding_ = false;
    wanted_ = false;
    asking_ = false;
    keys_.reset();
    retry_.cancel();
    deadline_.cancel();
}

}  // namespace tavrin

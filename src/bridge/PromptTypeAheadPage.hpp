#pragma once

#include <functional>
#include <memory>

#include "commands/PromptTypeAhead.hpp"

namespace tavrin {

class WebViewStore;

// The hosted page that keys typed ahead go to, through its page handle, which it holds weakly.
class PromptTypeAheadPage : public TypeAheadPage {
public:
    explicit PromptTypeAheadPage(std::weak_ptr<WebViewStore> store) : store_(std::move(store)) {}

    void takeKeyboard(std::function<void(Readiness)> done) override;
    bool hasKeyboard() const override;

private:
    std::weak_ptr<WebViewStore> store_;
};

}  // namespace tavrin

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "commands/PromptTypeAhead.hpp"

namespace tavrin {

class WebViewStore;

// Hands keys typed ahead to a hosted page, through its page handle, which it holds weakly.
class PromptTypeAheadPage : public TypeAheadPage {
public:
    explicit PromptTypeAheadPage(std::weak_ptr<WebViewStore> store) : store_(std::move(store)) {}

    void typeAhead(const std::string& keys, std::function<void(bool typed)> done) override;
    bool hasKeyboard() const override;

private:
    std::weak_ptr<WebViewStore> store_;
};

}  // namespace tavrin

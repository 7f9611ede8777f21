#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "commands/PromptTypeAhead.hpp"

namespace tavrin {

class WebViewStore;

// The hosted page that keys typed ahead go to, through its page handle, which it holds weakly.
// A page takes them once its prompt has the keyboard. One that has loaded without a prompt
// (the sign-in page's account chooser, a settings page) takes them where its own keyboard is,
// once it has been loaded `promptSettle`: the web application draws its prompt a moment after
// its load, and keys typed ahead wait that long for it.
class PromptTypeAheadPage : public TypeAheadPage {
public:
    static constexpr std::chrono::milliseconds promptSettle{1000};

    explicit PromptTypeAheadPage(std::weak_ptr<WebViewStore> store) : store_(std::move(store)) {}

    void takeKeyboard(std::function<void(Readiness)> done) override;
    bool hasKeyboard() const override;

private:
    std::weak_ptr<WebViewStore> store_;
};

}  // namespace tavrin

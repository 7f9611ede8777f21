#pragma once

#include <functional>
#include <memory>

#include "commands/PromptTypeAhead.hpp"

namespace tavrin {

class WebViewStore;

// The hosted page that keys typed ahead go to, through its page handle, which it holds weakly.
// A page takes them once its prompt has the keyboard, or where its own keyboard is when that is
// on a control (a button, a link, a field). The web application draws its prompt with its own
// scripts, seconds after its load or an in-page navigation on a slow machine: while nothing in
// the page has the keyboard and no prompt is there, keys wait for it until the question's
// patience has passed since the page last arrived; a page loaded longer ago has none to come.
class PromptTypeAheadPage : public TypeAheadPage {
public:
    explicit PromptTypeAheadPage(std::weak_ptr<WebViewStore> store) : store_(std::move(store)) {}

    void takeKeyboard(const Question& question, std::function<void(Readiness)> done) override;
    bool hasKeyboard() const override;

private:
    std::weak_ptr<WebViewStore> store_;
};

}  // namespace tavrin

#pragma once

#include <memory>
#include <string>

#include "bridge/PageInputHandler.hpp"

namespace tavrin {

class SlashCommandAutocompleteManager;

// Hands the page's typing, as the web view host receives it, to a slash-command autocomplete:
// what a WebView description's `autocompleteManager` is made from.
class SlashCommandAutocompleteInput : public PageInputHandler {
public:
    explicit SlashCommandAutocompleteInput(std::shared_ptr<SlashCommandAutocompleteManager> manager);

    static std::shared_ptr<PageInputHandler> make(std::shared_ptr<SlashCommandAutocompleteManager> manager);

    const std::shared_ptr<SlashCommandAutocompleteManager>& manager() const { return manager_; }

    bool isShowing() const override;
    void processInput(const std::string& fullText, int cursorPosition, bool isAtLineStart) override;
    void handleKey(const std::string& key, int cursorPosition, const std::string& fullText) override;

private:
    std::shared_ptr<SlashCommandAutocompleteManager> manager_;
};

}  // namespace tavrin

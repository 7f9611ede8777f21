#pragma once

#include <memory>

#include "bridge/PageInputHandler.hpp"

namespace tavrin {

class SlashCommandAutocompleteManager;

// Hands a page's typing, reported by its web view host, to the page's slash-command
// autocompletion.
class AutocompleteInputHandler : public PageInputHandler {
public:
    explicit AutocompleteInputHandler(std::shared_ptr<SlashCommandAutocompleteManager> manager);

    bool isShowing() const override;
    void processInput(const std::string& fullText, int cursorPosition, bool isAtLineStart) override;
    void handleKey(const std::string& key, int cursorPosition, const std::string& fullText) override;

private:
    std::shared_ptr<SlashCommandAutocompleteManager> manager_;
};

}  // namespace tavrin

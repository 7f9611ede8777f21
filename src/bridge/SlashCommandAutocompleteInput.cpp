/*
 * Adapts a SlashCommandAutocompleteManager to the PageInputHandler interface that the web view
 * coordinator calls. Each of the three operations passes its arguments on unchanged, and all of
 * the autocomplete's state lives in the manager.
 */
#include "bridge/SlashCommandAutocompleteInput.hpp"

#include "commands/SlashCommandAutocompleteManager.hpp"

namespace tavrin {

SlashCommandAutocompleteInput::SlashCommandAutocompleteInput(std::shared_ptr<SlashCommandAutocompleteManager> manager)
    : manager_(std::move(manager)) {}

std::shared_ptr<PageInputHandler> SlashCommandAutocompleteInput::make(
    std::shared_ptr<SlashCommandAutocompleteManager> manager) {
    // A missing manager gives a null handler, so the page gets no autocompletion at all. Only this
    // factory guards against null; the forwarding methods below dereference manager_ without a
    // check.
    if (!manager) return nullptr;
    return std::make_shared<SlashCommandAutocompleteInput>(std::move(manager));
}

bool SlashCommandAutocompleteInput::isShowing() const { return manager_->isShowing(); }

void SlashCommandAutocompleteInput::processInput(const std::string& fullText, int cursorPosition, bool isAtLineStart) {
    manager_->processInput(fullText, cursorPosition, isAtLineStart);
}

void SlashCommandAutocompleteInput::handleKey(const std::string& key, int cursorPosition, const std::string& fullText) {
    manager_->handleKey(key, cursorPosition, fullText);
}

}  // namespace tavrin

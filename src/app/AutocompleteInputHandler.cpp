/*
 * Forwards each page input call to the slash-command autocompletion manager. With a null manager,
 * typing and keys are ignored and isShowing reports false.
 */
#include "app/AutocompleteInputHandler.hpp"

#include "commands/SlashCommandAutocompleteManager.hpp"

namespace tavrin {

AutocompleteInputHandler::AutocompleteInputHandler(std::shared_ptr<SlashCommandAutocompleteManager> manager)
    : manager_(std::move(manager)) {}

bool AutocompleteInputHandler::isShowing() const { return manager_ && manager_->isShowing(); }

void AutocompleteInputHandler::processInput(const std::string& fullText, int cursorPosition, bool isAtLineStart) {
    if (manager_) manager_->processInput(fullText, cursorPosition, isAtLineStart);
}

void AutocompleteInputHandler::handleKey(const std::string& key, int cursorPosition, const std::string& fullText) {
    if (manager_) manager_->handleKey(key, cursorPosition, fullText);
}

}  // namespace tavrin

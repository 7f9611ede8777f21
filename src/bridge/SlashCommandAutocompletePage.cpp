/*
 * Gives a slash-command autocomplete manager its page operations by forwarding them to the page's
 * WebViewStore through a weak pointer. makeManager builds one manager and this page side together
 * for one page. Once the store is gone, isAvailable turns false and the other operations do
 * nothing.
 */
#include "bridge/SlashCommandAutocompletePage.hpp"

#include <stdexcept>

#include "bridge/WebViewStore.hpp"
#include "commands/SlashCommandAutocompleteManager.hpp"
#include "commands/SlashCommandsViewModel.hpp"

namespace tavrin {

SlashCommandAutocompletePage::SlashCommandAutocompletePage(std::weak_ptr<WebViewStore> store)
    : store_(std::move(store)) {}

std::shared_ptr<SlashCommandAutocompleteManager> SlashCommandAutocompletePage::makeManager(
    const std::shared_ptr<WebViewStore>& store, std::shared_ptr<SlashCommandsViewModel> slashCommands) {
    // An autocomplete with no commands to offer is refused with std::invalid_argument rather than
    // built.
    if (!slashCommands) throw std::invalid_argument("A page's autocomplete needs its profile's slash commands");
    return std::make_shared<SlashCommandAutocompleteManager>(std::move(slashCommands),
                                                             std::make_shared<SlashCommandAutocompletePage>(store));
}

bool SlashCommandAutocompletePage::isAvailable() const { return !store_.expired(); }

void SlashCommandAutocompletePage::setPreventDefault(bool enabled) {
    // Nothing is forwarded once the store has been destroyed.
    if (auto store = store_.lock()) store->setPreventDefault(enabled);
}

void SlashCommandAutocompletePage::replaceText(int start, int end, const std::string& text,
                                               std::function<void()> completion) {
    // When the store is gone, `completion` is dropped without ever being called, so a caller that
    // waits on it is never told.
    if (auto store = store_.lock()) store->replaceText(start, end, text, std::move(completion));
}

}  // namespace tavrin

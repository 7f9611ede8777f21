#pragma once

#include <functional>
#include <memory>
#include <string>

#include "commands/SlashCommandPage.hpp"

namespace tavrin {

class SlashCommandAutocompleteManager;
class SlashCommandsViewModel;
class WebViewStore;

// The page side of one slash-command autocomplete: its page operations run through the page's
// WebViewStore, which it holds weakly, so the autocomplete never keeps its page alive.
class SlashCommandAutocompletePage : public SlashCommandPage {
public:
    explicit SlashCommandAutocompletePage(std::weak_ptr<WebViewStore> store);

    // The autocomplete of one page: a manager over `slashCommands` (the page's profile's
    // commands) that drives `store`.
    static std::shared_ptr<SlashCommandAutocompleteManager> makeManager(
        const std::shared_ptr<WebViewStore>& store, std::shared_ptr<SlashCommandsViewModel> slashCommands);

    bool isAvailable() const override;
    void setPreventDefault(bool enabled) override;
    void replaceText(int start, int end, const std::string& text, std::function<void()> completion) override;

private:
    std::weak_ptr<WebViewStore> store_;
};

}  // namespace tavrin

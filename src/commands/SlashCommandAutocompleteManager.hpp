#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include "commands/SlashCommandMatchIndex.hpp"
#include "commands/SlashCommandPrompt.hpp"
#include "core/MainQueue.hpp"

struct UBreakIterator;

namespace tavrin {

class SlashCommandPage;
class SlashCommandsViewModel;

// The in-page slash-command autocomplete of one Gemini page. The page's input listener reports
// every edit of the prompt field (processInput) and, while suggestions show, the navigation
// keys (handleKey); the manager finds the "/" being typed before the caret, filters the
// store's commands, keeps up to three suggestions for the overlay, and on Enter replaces the
// typed "/" and query with the chosen command's prompt. Positions are UTF-16 code units of
// the field's text, as the page counts them. Main thread only.
class SlashCommandAutocompleteManager {
public:
    static constexpr std::size_t maxSuggestions = 3;

    SlashCommandAutocompleteManager(std::shared_ptr<SlashCommandsViewModel> slashCommandsViewModel,
                                    std::shared_ptr<SlashCommandPage> page);
    ~SlashCommandAutocompleteManager();
    SlashCommandAutocompleteManager(const SlashCommandAutocompleteManager&) = delete;
    SlashCommandAutocompleteManager& operator=(const SlashCommandAutocompleteManager&) = delete;

    const std::vector<SlashCommandPrompt>& suggestions() const { return suggestions_; }
    bool isShowing() const { return isShowing_; }
    int selectedIndex() const { return selectedIndex_; }
    std::optional<int> slashStartPos() const { return slashStartPos_; }
    const std::string& currentQuery() const { return currentQuery_; }
    const std::shared_ptr<SlashCommandsViewModel>& slashCommandsViewModel() const { return slashCommandsViewModel_; }

    // Fires once after an input, a key or a finished replacement changed `suggestions`,
    // `isShowing` or `selectedIndex`.
    sigc::signal<void()>& signalChanged() { return changed_; }

    // Every edit of the prompt field: its text, the caret offset and whether the caret stands
    // at the start of a block line.
    void processInput(const std::string& fullText, int cursorPosition, bool isAtLineStart);
    // "ArrowUp", "ArrowDown", "Enter", "Escape" or "Backspace" while suggestions show, with
    // the field's text and caret before the key takes effect.
    void handleKey(const std::string& key, int cursorPosition, const std::string& fullText);

private:
    struct State {
        std::vector<SlashCommandPrompt> suggestions;
        bool isShowing;
        int selectedIndex;
        bool operator==(const State&) const = default;
    };
    State state() const { return {suggestions_, isShowing_, selectedIndex_}; }
    void publishIfChanged(const State& before);

    void processInputStep(const std::string& fullText, int cursorPosition, bool isAtLineStart);
    void updateSuggestions(const std::string& query);
    void moveSelectionUp();
    void moveSelectionDown();
    void selectCommand();
    void showSuggestions();
    void hideSuggestions();
    void refreshMatchKeys();

    std::vector<SlashCommandPrompt> suggestions_;
    bool isShowing_ = false;
    int selectedIndex_ = 0;
    std::optional<int> slashStartPos_;
    std::string currentQuery_;
    std::shared_ptr<SlashCommandPage> page_;
    std::shared_ptr<SlashCommandsViewModel> slashCommandsViewModel_;

    // Lower-cased names and last name components of the store's list, made again whenever
    // the list changes.
    SlashCommandMatchIndex matchIndex_;
    UBreakIterator* graphemes_ = nullptr;
    sigc::connection storeChanged_;

    sigc::signal<void()> changed_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

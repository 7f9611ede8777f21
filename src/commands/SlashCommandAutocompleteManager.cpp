/*
 * Tracks a slash command being typed in a page's prompt field and turns it into suggestions for
 * it. processInput and handleKey each take a snapshot of the visible state, run one step, and emit
 * signalChanged only if suggestions, visibility or selection differ afterwards. processInputStep
 * finds the last "/" before the caret and accepts it at offset 0, at a line start, when the list
 * already shows for that slash, or after a whitespace or line-break character. It then filters the
 * view model's prompts through matchIndex_. Showing the list asks the page to prevent its default
 * key handling and hiding releases it; Enter asks the page to replace the slash and query with the
 * chosen prompt, which completes later.
 */
#include "commands/SlashCommandAutocompleteManager.hpp"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>

#include "commands/SlashCommandName.hpp"
#include "commands/SlashCommandPage.hpp"
#include "commands/SlashCommandsViewModel.hpp"
#include "commands/UnicodeText.hpp"
#include "core/Logger.hpp"

namespace tavrin {
namespace {

const Logger& log() { return Logger::shared(); }

// Line feed through carriage return, next line, line separator and paragraph separator count as
// line breaks.
bool isLineBreak(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

std::string codePointText(UChar32 c) {
    char buffer[16];
    // Formats as "U+" with at least four upper-case hex digits: 0x41 gives "U+0041" and 0x1F600
    // gives "U+1F600", well inside the buffer.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

}  // namespace

SlashCommandAutocompleteManager::SlashCommandAutocompleteManager(
    std::shared_ptr<SlashCommandsViewModel> slashCommandsViewModel, std::shared_ptr<SlashCommandPage> page)
    : page_(std::move(page)), slashCommandsViewModel_(std::move(slashCommandsViewModel)) {
    UErrorCode status = U_ZERO_ERROR;
    // An empty locale name selects ICU's root rules; on failure the iterator stays null, and
    // processInputStep then falls back to the single code unit before the slash.
    graphemes_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_FAILURE(status)) graphemes_ = nullptr;
    // Matching reads the store's list at each input; the lower-cased names it compares with are
    // prepared when the list changes, so a keystroke after a reload does not pay for them.
    storeChanged_ = slashCommandsViewModel_->signalSlashCommandPromptsChanged().connect(
        sigc::mem_fun(*this, &SlashCommandAutocompleteManager::refreshMatchKeys));
    // Built once here, since the signal fires only on later changes of the list.
    refreshMatchKeys();
}

SlashCommandAutocompleteManager::~SlashCommandAutocompleteManager() {
    // Disconnected first so the store cannot call refreshMatchKeys on an object being destroyed.
    storeChanged_.disconnect();
    if (graphemes_) ubrk_close(graphemes_);
    // Give the page its keys back, whether or not the list was showing.
    if (page_ && page_->isAvailable()) {
        // The task holds its own reference to the page and checks availability again when it runs,
        // since the page may go in between.
        MainQueue::async([page = page_] {
            if (page->isAvailable()) page->setPreventDefault(false);
        });
    }
}

void SlashCommandAutocompleteManager::publishIfChanged(const State& before) {
    // Only suggestions, visibility and selection are compared; a change of slashStartPos or
    // currentQuery alone emits nothing.
    if (!(state() == before)) changed_.emit();
}

void SlashCommandAutocompleteManager::processInput(const std::string& fullText, int cursorPosition,
                                                   bool isAtLineStart) {
    const State before = state();
    processInputStep(fullText, cursorPosition, isAtLineStart);
    publishIfChanged(before);
}

void SlashCommandAutocompleteManager::handleKey(const std::string& key, int cursorPosition,
                                                const std::string& fullText) {
    const State before = state();
    log().info("[SlashAutocomplete] Handling key: " + key);
    if (key == "ArrowUp") {
        moveSelectionUp();
    } else if (key == "ArrowDown") {
        moveSelectionDown();
    } else if (key == "Enter") {
        selectCommand();
    } else if (key == "Escape") {
        hideSuggestions();
    } else if (key == "Backspace") {
        // Backspace reprocesses with isAtLineStart false, so a slash after offset 0 is accepted
        // only if it is the one already showing or follows whitespace or a line break.
        processInputStep(fullText, cursorPosition, false);
    }
    publishIfChanged(before);
}

void SlashCommandAutocompleteManager::processInputStep(const std::string& fullText, int cursorPosition,
                                                       bool isAtLineStart) {
    // Works in UTF-16 so that offsets match the caret as the page counts it.
    const std::u16string text = UnicodeText::toUtf16(fullText);
    log().info("[SlashAutocomplete] Processing input - cursor: " + std::to_string(cursorPosition) + ", text length: " +
               std::to_string(text.size()) + ", isAtLineStart: " + (isAtLineStart ? "true" : "false"));

    // The caret is clamped to the text: a negative caret gives an empty prefix, and one past the
    // end uses the whole text.
    const auto prefixLength = std::min(text.size(), static_cast<std::size_t>(std::max(cursorPosition, 0)));
    const std::u16string_view prefix(text.data(), prefixLength);
    // Only the last slash before the caret counts: in "/a /b" with the caret at the end, the slash
    // is at 3.
    const auto slash = prefix.rfind(u'/');
    if (slash == std::u16string_view::npos) {
        log().info("[SlashAutocomplete] No '/' found before cursor");
        hideSuggestions();
        return;
    }
    const int p = static_cast<int>(slash);

    // A list already showing for this same slash is kept without checking again; any other slash
    // needs the character before it checked.
    const bool accepted = p == 0 || isAtLineStart || (isShowing_ && slashStartPos_ == p);
    if (!accepted) {
        // The character (grapheme) that ends right before the "/": its first scalar decides.
        int32_t start = p - 1;
        if (graphemes_) {
            UErrorCode status = U_ZERO_ERROR;
            ubrk_setText(graphemes_, prefix.data(), p, &status);
            if (U_SUCCESS(status)) {
                // ubrk_preceding returns the start of the grapheme that ends at p, so a combining
                // sequence or emoji before the slash is judged by its first code point.
                int32_t boundary = ubrk_preceding(graphemes_, p);
                if (boundary != UBRK_DONE) start = boundary;
            }
        }
        UChar32 first = 0;
        // U16_GET reads the code point at start, stepping back to the lead unit if start lands on
        // a trailing surrogate.
        U16_GET(prefix.data(), 0, start, p, first);
        const bool whitespace = u_hasBinaryProperty(first, UCHAR_WHITE_SPACE) != 0;
        const bool newline = isLineBreak(first);
        // The character itself is the user's text and stays out of the log.
        log().info("[SlashAutocomplete] Char before slash: " + codePointText(first) + ", isWhitespace: " +
                   (whitespace ? "true" : "false") + ", isNewline: " + (newline ? "true" : "false"));
        if (!whitespace && !newline) {
            log().info("[SlashAutocomplete] '/' not at valid position (needs space before or be at start)");
            hideSuggestions();
            return;
        }
    }

    // The query is everything between the slash and the caret, spaces included: "hi /he" with the
    // caret at 6 gives slash 3 and query "he".
    const std::u16string_view query = prefix.substr(slash + 1);
    log().info("[SlashAutocomplete] Valid slash pattern found - position: " + std::to_string(p) +
               ", query length: " + std::to_string(query.size()));
    slashStartPos_ = p;
    currentQuery_ = UnicodeText::toUtf8(query);
    updateSuggestions(currentQuery_);
}

void SlashCommandAutocompleteManager::refreshMatchKeys() {
    matchIndex_.rebuild(slashCommandsViewModel_->slashCommandPrompts());
}

void SlashCommandAutocompleteManager::updateSuggestions(const std::string& query) {
    const auto& prompts = slashCommandsViewModel_->slashCommandPrompts();
    std::vector<SlashCommandPrompt> matches;
    // firstMatches gives positions into the prompt list for the lower-cased query, at most
    // maxSuggestions; the bound check drops any position the current list no longer has.
    for (const auto position : matchIndex_.firstMatches(UnicodeText::lowercased(query), maxSuggestions)) {
        if (position < prompts.size()) matches.push_back(prompts[position]);
    }
    suggestions_ = std::move(matches);
    log().info("[SlashAutocomplete] Filtered suggestions: " + std::to_string(suggestions_.size()));
    if (!suggestions_.empty()) {
        showSuggestions();
        // A selection past the narrowed list goes back to the top: index 2 of three suggestions
        // becomes 0 when only one is left.
        if (selectedIndex_ >= static_cast<int>(suggestions_.size())) selectedIndex_ = 0;
    } else {
        hideSuggestions();
    }
}

void SlashCommandAutocompleteManager::showSuggestions() {
    // Only the first show resets the selection and takes the page's keys; later updates keep the
    // user's place.
    if (isShowing_) return;
    isShowing_ = true;
    selectedIndex_ = 0;
    if (page_ && page_->isAvailable()) page_->setPreventDefault(true);
    log().info("[SlashAutocomplete] Showing suggestions");
}

void SlashCommandAutocompleteManager::hideSuggestions() {
    // Returns at once when not showing, leaving position and query as they are.
    if (!isShowing_) return;
    isShowing_ = false;
    suggestions_.clear();
    selectedIndex_ = 0;
    slashStartPos_.reset();
    currentQuery_.clear();
    // Gives the keys back so the field handles arrows, Enter and Escape itself again.
    if (page_ && page_->isAvailable()) page_->setPreventDefault(false);
    log().info("[SlashAutocomplete] Hidden suggestions");
}

void SlashCommandAutocompleteManager::moveSelectionUp() {
    if (suggestions_.empty()) return;
    // Wraps around: with three suggestions, up from 0 goes to 2.
    selectedIndex_ = selectedIndex_ <= 0 ? static_cast<int>(suggestions_.size()) - 1 : selectedIndex_ - 1;
    log().info("[SlashAutocomplete] Navigated up to index: " + std::to_string(selectedIndex_));
}

void SlashCommandAutocompleteManager::moveSelectionDown() {
    if (suggestions_.empty()) return;
    const int last = static_cast<int>(suggestions_.size()) - 1;
    // Wraps around: down from the last suggestion goes back to 0.
    selectedIndex_ = selectedIndex_ < last ? selectedIndex_ + 1 : 0;
    log().info("[SlashAutocomplete] Navigated down to index: " + std::to_string(selectedIndex_));
}

void SlashCommandAutocompleteManager::selectCommand() {
    // The replacement range and its target come from the selection, the recorded slash and the
    // page, so all must be valid.
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(suggestions_.size()) || !slashStartPos_ || !page_ ||
        !page_->isAvailable()) {
        log().warning("[SlashAutocomplete] Cannot select command - invalid state");
        return;
    }
    const SlashCommandPrompt& command = suggestions_[static_cast<std::size_t>(selectedIndex_)];
    const int start = *slashStartPos_;
    // The range covers the slash and the query in UTF-16 units: a slash at 4 with query "he" gives
    // 4 to 7.
    const int end = start + 1 + static_cast<int>(UnicodeText::utf16Length(currentQuery_));
    log().info("[SlashAutocomplete] Selecting a command");
    log().info("[SlashAutocomplete] Replacing range " + std::to_string(start) + "-" + std::to_string(end) +
               " with prompt");
    // The replacement completes after handleKey has already published, so the callback hides the
    // list and publishes on its own.
    page_->replaceText(start, end, command.prompt, lifetime_.wrap([this] {
        log().info("[SlashAutocomplete] Text replacement completed");
        const State before = state();
        hideSuggestions();
        publishIfChanged(before);
    }));
}

}  // namespace tavrin

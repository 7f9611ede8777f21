/*
 * Builds suggestion rows: the name split at its last "/", and a preview cut only at
 * grapheme-cluster boundaries so no character is broken.
 */
#include "commands/SlashCommandSuggestionRow.hpp"

#include <unicode/ubrk.h>

#include "commands/SlashCommandName.hpp"
#include "commands/UnicodeText.hpp"

namespace tavrin {

SlashCommandSuggestionRow SlashCommandSuggestionRow::from(const SlashCommandPrompt& prompt) {
    return {SlashCommandName::baseName(prompt.name), SlashCommandName::folder(prompt.name), previewOf(prompt.prompt)};
}

std::string SlashCommandSuggestionRow::previewOf(const std::string& prompt) {
    const std::u16string text = UnicodeText::toUtf16(prompt);
    if (text.size() <= previewLength) return prompt;  // never more characters than code units
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* graphemes = ubrk_open(UBRK_CHARACTER, "", text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return prompt;
    int32_t end = ubrk_first(graphemes);
    std::size_t count = 0;
    // end becomes the offset after at most previewLength clusters; the loop stops early when the
    // text ends first.
    while (count < previewLength) {
        int32_t next = ubrk_next(graphemes);
        if (next == UBRK_DONE) break;
        end = next;
        ++count;
    }
    // One more boundary means text remains past end. Example: 70 code units forming 40 clusters
    // return the whole prompt; 61 ASCII letters return the first 60 and "...".
    const bool longer = ubrk_next(graphemes) != UBRK_DONE;
    ubrk_close(graphemes);
    if (!longer) return prompt;
    return UnicodeText::toUtf8(std::u16string_view(text.data(), static_cast<std::size_t>(end))) + "...";
}

}  // namespace tavrin

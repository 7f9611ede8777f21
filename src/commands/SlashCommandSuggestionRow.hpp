#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "commands/SlashCommandPrompt.hpp"

namespace tavrin {

// What one row of the suggestions overlay shows of a command.
struct SlashCommandSuggestionRow {
    static constexpr std::size_t previewLength = 60;  // characters (grapheme clusters)

    // The part of the name after its last "/".
    std::string displayName;
    // The part before it; none without one.
    std::optional<std::string> folder;
    // The first 60 characters of the prompt, then "..." when it is longer; line breaks kept.
    std::string preview;

    static SlashCommandSuggestionRow from(const SlashCommandPrompt& prompt);
    // The preview rule on its own.
    static std::string previewOf(const std::string& prompt);

    bool operator==(const SlashCommandSuggestionRow&) const = default;
};

}  // namespace tavrin

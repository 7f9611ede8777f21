#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tavrin {

// One slash command with its text: the element of the store's list, its groups and the
// autocomplete suggestions. Lists identify a prompt by `id`; equality takes every field.
struct SlashCommandPrompt {
    std::optional<std::int64_t> id;
    // As stored in the index row: the base name, or the folder, "/" and the base name.
    std::string name;
    // The whole content of the command's file, as read.
    std::string prompt;

    bool operator==(const SlashCommandPrompt&) const = default;
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::SlashCommandPrompt> {
    std::size_t operator()(const tavrin::SlashCommandPrompt& value) const noexcept;
};

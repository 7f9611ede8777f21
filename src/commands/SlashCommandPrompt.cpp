/*
 * Hashes every field that operator== compares, so equal prompts hash alike; a prompt with no id
 * starts from a fixed seed before name and text are mixed in.
 */
#include "commands/SlashCommandPrompt.hpp"

#include <functional>

std::size_t std::hash<tavrin::SlashCommandPrompt>::operator()(const tavrin::SlashCommandPrompt& value) const noexcept {
    std::size_t seed = value.id ? std::hash<std::int64_t>{}(*value.id) : 0x9e3779b9u;
    auto mix = [&seed](std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::string>{}(value.name));
    mix(std::hash<std::string>{}(value.prompt));
    return seed;
}

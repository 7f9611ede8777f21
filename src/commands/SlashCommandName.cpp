/*
 * Splits at the last "/": "a/b/c" gives folder "a/b" and base "c"; "/x" gives no folder and base
 * "x"; "a/" gives folder "a" and an empty base.
 */
#include "commands/SlashCommandName.hpp"

namespace tavrin {

std::optional<std::string> SlashCommandName::folder(std::string_view name) {
    auto slash = name.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return std::nullopt;
    return std::string(name.substr(0, slash));
}

std::string SlashCommandName::baseName(std::string_view name) {
    auto slash = name.rfind('/');
    if (slash == std::string_view::npos) return std::string(name);
    return std::string(name.substr(slash + 1));
}

}  // namespace tavrin

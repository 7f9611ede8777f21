#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// A command name is a plain name, or a folder part, "/" and a base name. It is always split
// at the last "/"; an empty folder part counts as no folder.
class SlashCommandName {
public:
    // The part before the last "/"; none without a "/" or when that part is empty.
    static std::optional<std::string> folder(std::string_view name);
    // The part after the last "/", or the whole name.
    static std::string baseName(std::string_view name);
};

}  // namespace tavrin

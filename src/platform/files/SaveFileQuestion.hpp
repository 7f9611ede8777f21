#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {

// What a save dialog asks: its title, the name it proposes in the folder it opens in, and the one
// type of file it offers (its name, content type and suffix, as "JSON", "application/json", "json").
struct SaveFileQuestion {
    std::string title;
    std::string proposedName;
    std::filesystem::path folder;
    std::string typeName;
    std::string contentType;
    std::string suffix;
};

// What a save dialog answered: the file the user chose; none when the user cancelled; or, in
// `failure`, why no file could be had (words for the user).
struct SaveFileAnswer {
    std::optional<std::filesystem::path> file;
    std::optional<std::string> failure;
};

}  // namespace tavrin

#pragma once

#include <filesystem>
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

}  // namespace tavrin

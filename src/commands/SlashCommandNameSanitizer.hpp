#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavrin {

// Turns a user-typed base name or folder into one component of a file name inside the
// slash-command folder: lower case (the same in every locale), spaces to "-", and only
// letters, marks and numbers of any script, "-" and "_" kept. What comes out can never hold
// "/", ".", NUL or control characters, so it cannot leave the folder.
class SlashCommandNameSanitizer {
public:
    // The longest sanitised base name, in UTF-8 bytes: with ".txt" it still fits a file name.
    static constexpr std::size_t maxBaseNameBytes = 255 - 4;
    // The longest sanitised folder name, in UTF-8 bytes.
    static constexpr std::size_t maxFolderBytes = 255;

    // The plain transformation; the result may be empty.
    static std::string sanitize(std::string_view part);

    // The sanitised base name or folder, or throws SlashCommandNameError when nothing usable
    // is left or the result is too long for a file name.
    static std::string sanitizedBaseName(std::string_view name);
    static std::string sanitizedFolder(std::string_view folder);
};

// A name or folder that cannot become a file name in the slash-command folder.
class SlashCommandNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tavrin

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The nine bookmark-folder colours, stored by their raw values ("red" ... "gray").
enum class FolderColor { red, orange, yellow, green, blue, purple, pink, brown, gray };

inline constexpr std::array<FolderColor, 9> allFolderColors = {
    FolderColor::red,    FolderColor::orange, FolderColor::yellow, FolderColor::green, FolderColor::blue,
    FolderColor::purple, FolderColor::pink,   FolderColor::brown,  FolderColor::gray};

std::string_view rawValue(FolderColor color);
// Nothing for a text that is no raw value.
std::optional<FolderColor> folderColorFromRawValue(std::string_view raw);
// The colour's name in words, as a menu or a screen reader says it ("Red"); any stored text
// with its first letter in capitals.
std::string colorTitle(std::string_view raw);
// The desktop's standard colour of that name (the GNOME palette), as "#rrggbb".
std::string_view displayHex(FolderColor color);

}  // namespace tavrin

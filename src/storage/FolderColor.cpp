/*
 * Maps each FolderColor to its stored text and a display hex. It maps text back by searching
 * allFolderColors, and builds a title by capitalising the first letter.
 */
#include "storage/FolderColor.hpp"

namespace tavrin {

std::string colorTitle(std::string_view raw) {
    std::string title(raw);
    // Only ASCII a–z is changed: "red" becomes "Red", "Red" and "" stay as they are.
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return title;
}

std::string_view rawValue(FolderColor color) {
    switch (color) {
        case FolderColor::red: return "red";
        case FolderColor::orange: return "orange";
        case FolderColor::yellow: return "yellow";
        case FolderColor::green: return "green";
        case FolderColor::blue: return "blue";
        case FolderColor::purple: return "purple";
        case FolderColor::pink: return "pink";
        case FolderColor::brown: return "brown";
        case FolderColor::gray: return "gray";
    }
    // Reached only for a value outside the nine enumerators, such as one cast from an integer; it
    // falls back to blue.
    return "blue";
}

std::optional<FolderColor> folderColorFromRawValue(std::string_view raw) {
    // The match is exact and case-sensitive, so "Red" or " red" gives nothing.
    for (auto color : allFolderColors) {
        if (rawValue(color) == raw) return color;
    }
    return std::nullopt;
}

std::string_view displayHex(FolderColor color) {
    switch (color) {
        case FolderColor::red: return "#e01b24";
        case FolderColor::orange: return "#ff7800";
        case FolderColor::yellow: return "#f6d32d";
        case FolderColor::green: return "#33d17a";
        case FolderColor::blue: return "#3584e4";
        case FolderColor::purple: return "#9141ac";
        case FolderColor::pink: return "#d56199";
        case FolderColor::brown: return "#986a44";
        case FolderColor::gray: return "#9a9996";
    }
    // As in rawValue, a value outside the enumerators falls back to blue's colour.
    return "#3584e4";
}

}  // namespace tavrin

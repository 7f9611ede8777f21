#pragma once

#include <string>

namespace tavrin {

// The text without white space and line breaks at either end (names and titles the user typed).
inline std::string trimmed(const std::string& text) {
    const char* blank = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blank);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

}  // namespace tavrin

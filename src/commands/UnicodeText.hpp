#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin {

// Conversions between the UTF-8 texts of the program and the UTF-16 code units in which the
// page counts text positions, and the locale-independent case mapping used for matching.
// Ill-formed UTF-8 is read with U+FFFD in place of each bad sequence.
class UnicodeText {
public:
    static std::u16string toUtf16(std::string_view utf8);
    static std::string toUtf8(std::u16string_view utf16);
    // Length in UTF-16 code units.
    static std::size_t utf16Length(std::string_view utf8);
    // Unicode default lower-case mapping, the same in every locale.
    static std::string lowercased(std::string_view utf8);
    static std::u16string lowercased(std::u16string_view utf16);
    // Well-formed UTF-8 (NUL bytes allowed).
    static bool isValidUtf8(std::string_view bytes);
};

}  // namespace tavrin

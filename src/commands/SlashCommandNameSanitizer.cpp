/*
 * Sanitises through UTF-16: lower-case, walk code points, turn each U+0020 space into "-", and
 * keep only what isKept allows. checked adds the empty and byte-length checks behind the two
 * public wrappers.
 */
#include "commands/SlashCommandNameSanitizer.hpp"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "commands/UnicodeText.hpp"

namespace tavrin {
namespace {

// General categories L, M and N plus "-" and "_"; other spaces, punctuation, symbols and unpaired
// surrogates are dropped.
bool isKept(UChar32 c) {
    if (c == u'-' || c == u'_') return true;
    const auto mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::string checked(std::string_view input, std::size_t maxBytes, const char* what) {
    std::string result = SlashCommandNameSanitizer::sanitize(input);
    if (result.empty()) {
        throw SlashCommandNameError(std::string("The ") + what +
                                    " has no letters, digits, \"-\" or \"_\" that can make a file name");
    }
    // The limit counts UTF-8 bytes of the result: 126 two-byte letters already exceed the 251
    // allowed for a base name.
    if (result.size() > maxBytes) {
        throw SlashCommandNameError(std::string("The ") + what + " is too long for a file name");
    }
    return result;
}

}  // namespace

// Example: "My Prompt!" becomes "my-prompt"; code points outside the BMP are written back as their
// surrogate pair.
std::string SlashCommandNameSanitizer::sanitize(std::string_view part) {
    const std::u16string lower = UnicodeText::lowercased(UnicodeText::toUtf16(part));
    std::u16string kept;
    kept.reserve(lower.size());
    std::size_t i = 0;
    while (i < lower.size()) {
        UChar32 c = 0;
        U16_NEXT(lower.data(), i, lower.size(), c);
        if (c == u' ') {
            kept.push_back(u'-');
        } else if (isKept(c)) {
            if (U_IS_BMP(c)) {
                kept.push_back(static_cast<char16_t>(c));
            } else {
                kept.push_back(static_cast<char16_t>(U16_LEAD(c)));
                kept.push_back(static_cast<char16_t>(U16_TRAIL(c)));
            }
        }
    }
    return UnicodeText::toUtf8(kept);
}

std::string SlashCommandNameSanitizer::sanitizedBaseName(std::string_view name) {
    return checked(name, maxBaseNameBytes, "command name");
}

std::string SlashCommandNameSanitizer::sanitizedFolder(std::string_view folder) {
    return checked(folder, maxFolderBytes, "folder name");
}

}  // namespace tavrin

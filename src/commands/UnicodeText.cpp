/*
 * Converts between UTF-8 and UTF-16, counts UTF-16 units and lower-cases text through ICU's C
 * string functions, each writing into a buffer sized ahead and then cut to the length ICU reports.
 * Ill-formed input is read with U+FFFD in place of each bad sequence. A conversion ICU reports as
 * failed gives an empty string, and a failed case mapping gives back the input unchanged.
 */
#include "commands/UnicodeText.hpp"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace tavrin {

std::u16string UnicodeText::toUtf16(std::string_view utf8) {
    std::u16string out;
    if (utf8.empty()) return out;
    // UTF-16 never needs more code units than UTF-8 has bytes.
    out.resize(utf8.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string UnicodeText::toUtf8(std::u16string_view utf16) {
    std::string out;
    if (utf16.empty()) return out;
    // Each UTF-16 code unit yields at most three UTF-8 bytes, and a surrogate pair (two units)
    // yields four, so three bytes per unit always suffices.
    out.resize(utf16.size() * 3);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::size_t UnicodeText::utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    int32_t i = 0;
    const auto size = static_cast<int32_t>(utf8.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    while (i < size) {
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, i, size, c);
        // A character outside the BMP counts two units and any other counts one: "é" (two bytes)
        // counts 1, a four-byte character counts 2, and each bad sequence counts 1 as U+FFFD.
        units += U16_LENGTH(c);
    }
    return units;
}

std::u16string UnicodeText::lowercased(std::u16string_view utf16) {
    std::u16string out;
    if (utf16.empty()) return out;
    // Lower-casing can lengthen text, so the first try leaves eight spare units; on overflow ICU
    // reports the length it needs, and the second try uses exactly that.
    out.resize(utf16.size() + 8);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = u_strToLower(out.data(), static_cast<int32_t>(out.size()), utf16.data(),
                                      static_cast<int32_t>(utf16.size()), "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status)) return std::u16string(utf16);
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return std::u16string(utf16);
}

std::string UnicodeText::lowercased(std::string_view utf8) {
    // Plain ASCII, the usual case, needs no round trip through UTF-16.
    bool ascii = true;
    for (unsigned char c : utf8) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        std::string out(utf8);
        for (auto& c : out) {
            // Only A–Z change; every other ASCII byte stays as it is.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    return toUtf8(lowercased(toUtf16(utf8)));
}

bool UnicodeText::isValidUtf8(std::string_view bytes) {
    int32_t i = 0;
    const auto size = static_cast<int32_t>(bytes.size());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    while (i < size) {
        // ASCII bytes, NUL included, are accepted without decoding; U8_NEXT gives a negative value
        // for any ill-formed sequence.
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(data, i, size, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace tavrin

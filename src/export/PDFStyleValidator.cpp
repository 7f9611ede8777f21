/*
 * Checks PDF style strings against a narrow CSS syntax. Colours may be hex, a bare alphabetic
 * name, or rgb/rgba/hsl/hsla with only digits and separators inside; sizes are a short number with
 * one of five units. Each check trims surrounding whitespace first. fieldError gives the per-field
 * message the options sheet shows. sanitized rebuilds a whole style, keeping trimmed valid values
 * and taking the default for each empty or invalid one; both rely on the field order of members(),
 * four colours then two sizes.
 */
#include "export/PDFStyleValidator.hpp"

#include <array>
#include <cctype>

namespace tavrin {

namespace {

std::string_view trim(std::string_view value) {
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.remove_suffix(1);
    return value;
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Accepts digits with at most one dot and at least one digit. "1.5" and ".5" pass, while "1.2.3",
// "", "." and "-1" fail, so a size is never negative.
bool isNumber(std::string_view text) {
    bool digits = false;
    bool dot = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digits;
}

// Pointers into `style` in field order; indices 0 to 3 are colours and 4 to 5 are sizes, the same
// index fieldError takes.
std::array<std::string*, 6> members(PDFExportStyle& style) {
    return {&style.userBubbleColorHex,    &style.userBubbleTextColorHex, &style.botBubbleColorHex,
            &style.botBubbleTextColorHex, &style.userFontSize,           &style.botFontSize};
}

}  // namespace

bool PDFStyleValidator::isColor(std::string_view value) {
    value = trim(value);
    // The 64-character cap bounds every colour form; a bare name is held to 32 below.
    if (value.empty() || value.size() > 64) return false;
    if (value.front() == '#') {
        auto digits = value.substr(1);
        if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return false;
        for (char c : digits) {
            if (!isHex(c)) return false;
        }
        return true;
    }
    bool letters = true;
    // A value made only of letters is taken as a colour name without being checked against any
    // list of names.
    for (char c : value) letters = letters && std::isalpha(static_cast<unsigned char>(c));
    if (letters) return value.size() <= 32;
    for (std::string_view name : {"rgba(", "rgb(", "hsla(", "hsl("}) {
        if (value.substr(0, name.size()) != name) continue;
        if (value.back() != ')') return false;
        // For "rgb(1, 2, 3)" the inside is "1, 2, 3", with the prefix and the closing parenthesis
        // cut off. The ')' check above guarantees the value is longer than the prefix.
        auto inside = value.substr(name.size(), value.size() - name.size() - 1);
        if (trim(inside).empty()) return false;
        for (char c : inside) {
            const bool allowed = std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ',' || c == '%' ||
                                 c == '/' || c == ' ' || c == '-';
            if (!allowed) return false;
        }
        return true;
    }
    return false;
}

bool PDFStyleValidator::isSize(std::string_view value) {
    value = trim(value);
    // The first unit that ends the value decides, and the text before it must be a number of at
    // most eight characters: "14px" leaves "14" and passes. rem is tried before em, because em
    // would also match "2rem" and leave "2r", which fails.
    for (std::string_view unit : {"rem", "px", "pt", "em", "%"}) {
        if (value.size() > unit.size() && value.substr(value.size() - unit.size()) == unit) {
            auto number = value.substr(0, value.size() - unit.size());
            return number.size() <= 8 && isNumber(number);
        }
    }
    return false;
}

std::optional<std::string> PDFStyleValidator::fieldError(std::size_t index, std::string_view value) {
    // A blank field shows no error, since an empty value stands for the default.
    if (trim(value).empty()) return std::nullopt;
    if (index < 4) {
        if (isColor(value)) return std::nullopt;
        return "Not a colour (such as #007AFF); the default is used.";
    }
    if (isSize(value)) return std::nullopt;
    return "Not a size (such as 1em or 14px); the default is used.";
}

PDFExportStyle PDFStyleValidator::sanitized(const PDFExportStyle& style, const PDFExportStyle& defaults) {
    PDFExportStyle result = style;
    PDFExportStyle fallback = defaults;
    auto values = members(result);
    auto defaultValues = members(fallback);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::string_view trimmed = trim(*values[i]);
        // The kept value is the trimmed text, so " 12px " is stored as "12px".
        const bool valid = !trimmed.empty() && (i < 4 ? isColor(trimmed) : isSize(trimmed));
        *values[i] = valid ? std::string(trimmed) : *defaultValues[i];
    }
    return result;
}

}  // namespace tavrin

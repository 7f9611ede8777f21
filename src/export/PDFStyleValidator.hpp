#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/PDFExportStyle.hpp"

namespace tavrin {

// Accepts only CSS colour and size syntax in the PDF style values, so a typed value can never
// add rules or markup to the generated page. Anything else falls back to the default value.
class PDFStyleValidator {
public:
    // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", a colour name, or rgb()/rgba()/hsl()/hsla() of numbers.
    static bool isColor(std::string_view value);
    // A non-negative number with the unit px, pt, em, rem or %.
    static bool isSize(std::string_view value);

    // The error text for the field at `index` (the order of PDFExportStyle: four colours, then
    // two sizes) holding `value`; none when it is valid or empty (empty means the default).
    static std::optional<std::string> fieldError(std::size_t index, std::string_view value);
    // `style` with every empty or invalid value replaced by the one of `defaults`.
    static PDFExportStyle sanitized(const PDFExportStyle& style, const PDFExportStyle& defaults);
};

}  // namespace tavrin

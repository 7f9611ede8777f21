#pragma once

#include <string>

namespace tavrin {

// The colours and type sizes of a PDF export, as CSS text; passed through unchanged.
struct PDFExportStyle {
    std::string userBubbleColorHex;
    std::string userBubbleTextColorHex;
    std::string botBubbleColorHex;
    std::string botBubbleTextColorHex;
    std::string userFontSize;
    std::string botFontSize;

    bool operator==(const PDFExportStyle&) const = default;
};

}  // namespace tavrin

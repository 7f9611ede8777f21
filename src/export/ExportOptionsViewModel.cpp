/*
 * Holds the export sheet's chosen format, the requested PDF style and whether advanced options are
 * shown. Each setter emits the change signal only when the value really differs. The style is
 * stored as typed, and checking happens when it is read.
 */
#include "export/ExportOptionsViewModel.hpp"

#include <array>

#include "export/PDFStyleValidator.hpp"

namespace tavrin {

void ExportOptionsViewModel::setSelectedFormat(ExportFormat format) {
    if (selectedFormat_ == format) return;
    selectedFormat_ = format;
    changed_.emit();
}

void ExportOptionsViewModel::setPdfStyle(PDFExportStyle style) {
    if (pdfStyle_ == style) return;
    pdfStyle_ = std::move(style);
    changed_.emit();
}

// Sanitizes on every read rather than on set, so pdfStyle() keeps the raw text that fieldError
// reports on.
PDFExportStyle ExportOptionsViewModel::exportStyle() const {
    return PDFStyleValidator::sanitized(pdfStyle_, defaultStyle());
}

std::optional<std::string> ExportOptionsViewModel::fieldError(std::size_t index) const {
    // Pointers in PDFExportStyle field order, so index 4 checks userFontSize. An index of 6 or
    // more names no field and gives none.
    const std::array<const std::string*, 6> values = {&pdfStyle_.userBubbleColorHex, &pdfStyle_.userBubbleTextColorHex,
                                                      &pdfStyle_.botBubbleColorHex,  &pdfStyle_.botBubbleTextColorHex,
                                                      &pdfStyle_.userFontSize,       &pdfStyle_.botFontSize};
    if (index >= values.size()) return std::nullopt;
    return PDFStyleValidator::fieldError(index, *values[index]);
}

void ExportOptionsViewModel::setAdvancedOptionsExpanded(bool expanded) {
    if (isAdvancedOptionsExpanded_ == expanded) return;
    isAdvancedOptionsExpanded_ = expanded;
    changed_.emit();
}

}  // namespace tavrin

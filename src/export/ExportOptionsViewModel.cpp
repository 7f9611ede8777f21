#include "export/ExportOptionsViewModel.hpp"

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

void ExportOptionsViewModel::setAdvancedOptionsExpanded(bool expanded) {
    if (isAdvancedOptionsExpanded_ == expanded) return;
    isAdvancedOptionsExpanded_ = expanded;
    changed_.emit();
}

}  // namespace tavrin

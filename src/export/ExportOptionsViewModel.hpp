#pragma once

#include <optional>
#include <string>

#include <sigc++/signal.h>

#include "export/ExportFormat.hpp"
#include "export/PDFExportStyle.hpp"

namespace tavrin {

// The choices of one presentation of the export sheet; every new model starts from the
// defaults, nothing is kept between exports.
class ExportOptionsViewModel {
public:
    static PDFExportStyle defaultStyle() { return {"#007AFF", "#FFFFFF", "#F2F2F7", "#000000", "1em", "1em"}; }

    ExportFormat selectedFormat() const { return selectedFormat_; }
    void setSelectedFormat(ExportFormat format);
    const PDFExportStyle& pdfStyle() const { return pdfStyle_; }
    void setPdfStyle(PDFExportStyle style);
    // The style to export: each value that is not a colour or a size (or is empty) is the default.
    PDFExportStyle exportStyle() const;
    // Why the style field at `index` (in PDFExportStyle order) is not used, if it is not.
    std::optional<std::string> fieldError(std::size_t index) const;
    bool isAdvancedOptionsExpanded() const { return isAdvancedOptionsExpanded_; }
    void setAdvancedOptionsExpanded(bool expanded);

    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    ExportFormat selectedFormat_ = ExportFormat::pdf;
    PDFExportStyle pdfStyle_ = defaultStyle();
    bool isAdvancedOptionsExpanded_ = false;
    sigc::signal<void()> changed_;
};

}  // namespace tavrin

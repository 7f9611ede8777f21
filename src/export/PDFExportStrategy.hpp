#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/MainQueue.hpp"
#include "export/ExportStrategy.hpp"
#include "export/HtmlPdfRenderer.hpp"
#include "export/PDFExportStyle.hpp"

namespace tavrin {

// Writes a conversation as a PDF of chat bubbles: builds the page (PDFDocumentBuilder), has
// the renderer print it to a temporary file beside the destination and renames that over the
// destination once it is complete. Destroying the strategy abandons the render.
class PDFExportStrategy : public ExportStrategy {
public:
    PDFExportStrategy(PDFExportStyle style, std::unique_ptr<HtmlPdfRenderer> renderer);
    ~PDFExportStrategy() override;

    std::string fileExtension() const override { return "pdf"; }
    std::string contentType() const override { return "application/pdf"; }
    void exportMessages(const std::vector<ConversationMessage>& messages, const std::string& title,
                        const std::filesystem::path& destination, Done done) override;

    const PDFExportStyle& style() const { return style_; }

private:
    PDFExportStyle style_;
    std::unique_ptr<HtmlPdfRenderer> renderer_;
    std::filesystem::path pendingFile_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

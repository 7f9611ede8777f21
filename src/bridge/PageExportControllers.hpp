#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "bridge/ConversationExporter.hpp"
#include "bridge/WebViewExportController.hpp"

namespace tavrin {

class WebViewStore;

// The export controllers of a surface with several pages (a window's panels): one per page
// handle, made with the surface's exporter factory when that page first exports.
class PageExportControllers {
public:
    explicit PageExportControllers(ConversationExporter::Factory makeExporter)
        : makeExporter_(std::move(makeExporter)) {}

    void exportConversation(const std::shared_ptr<WebViewStore>& store, ExportFormat format,
                            const PDFExportStyle& style, bool includeImages);
    // Cancels every export running on the surface; false when none ran.
    bool cancelAll();

private:
    ConversationExporter::Factory makeExporter_;
    std::vector<std::pair<std::weak_ptr<WebViewStore>, std::unique_ptr<WebViewExportController>>> controllers_;
};

}  // namespace tavrin

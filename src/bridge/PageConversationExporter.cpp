/*
 * Binds conversation export to one web view: the view is wrapped in a WebViewConversationPage that
 * is shared with a ConversationExportManager, and the manager does the export work while this
 * class only forwards requests to it.
 */
#include "bridge/PageConversationExporter.hpp"

#include "bridge/WebKitPdfRenderer.hpp"
#include "export/JSONExportStrategy.hpp"
#include "export/PDFExportStrategy.hpp"

namespace tavrin {

// The manager receives the same shared page object this exporter keeps.
PageConversationExporter::PageConversationExporter(WebKitWebView* webView, std::shared_ptr<ToastManager> toastManager,
                                                   ConversationExportManager::Services services)
    : page_(std::make_shared<WebViewConversationPage>(webView)),
      manager_(page_, std::move(toastManager), std::move(services)) {}

ConversationExporter::Factory PageConversationExporter::factory(ConversationExportManager::Services services) {
    // The services are captured by copy and copied again into each exporter, so every web view
    // gets its own exporter with the same services.
    return [services](WebKitWebView* webView, std::shared_ptr<ToastManager> toastManager) {
        return std::make_shared<PageConversationExporter>(webView, std::move(toastManager), services);
    };
}

ConversationExportManager::StrategyFactory PageConversationExporter::standardStrategies() {
    // Every format other than json falls through to PDF, which renders with the given style
    // through a new WebKitPdfRenderer; the JSON strategy ignores the style.
    return [](ExportFormat format, const PDFExportStyle& style) -> std::unique_ptr<ExportStrategy> {
        if (format == ExportFormat::json) return std::make_unique<JSONExportStrategy>();
        return std::make_unique<PDFExportStrategy>(style, std::make_unique<WebKitPdfRenderer>());
    };
}

void PageConversationExporter::exportConversation(ExportFormat format, const PDFExportStyle& style, bool includeImages,
                                                  std::function<void()> done) {
    // Format, style, the images flag and the completion go to the manager unchanged.
    manager_.exportConversation(format, style, includeImages, std::move(done));
}

}  // namespace tavrin

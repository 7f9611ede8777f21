#pragma once

#include <memory>

#include "bridge/ConversationExporter.hpp"
#include "bridge/WebViewConversationPage.hpp"
#include "export/ConversationExportManager.hpp"

namespace tavrin {

// The conversation export of one hosted page: the export run over the page's web view.
class PageConversationExporter : public ConversationExporter {
public:
    PageConversationExporter(WebKitWebView* webView, std::shared_ptr<ToastManager> toastManager,
                             ConversationExportManager::Services services);

    // Makes the exporter of each page handle with these services.
    static Factory factory(ConversationExportManager::Services services);
    // The JSON writer, and the PDF writer printing with WebKit.
    static ConversationExportManager::StrategyFactory standardStrategies();

    bool isExporting() const override { return manager_.isExporting(); }
    std::string exportProgress() const override { return manager_.exportProgress(); }
    void setWebView(WebKitWebView* webView) override { page_->setWebView(webView); }
    void exportConversation(ExportFormat format, const PDFExportStyle& style, bool includeImages,
                            std::function<void()> done) override;
    bool cancel() override { return manager_.cancel(); }

    ConversationExportManager& manager() { return manager_; }

private:
    std::shared_ptr<WebViewConversationPage> page_;
    ConversationExportManager manager_;
};

}  // namespace tavrin

#pragma once

#include <chrono>
#include <memory>

#include "bridge/ConversationExporter.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

class WebViewStore;

// Runs the conversation exports of one page handle: covers the page with an overlay that
// shows the export's progress, mirrors the exporter's state into the store every tenth of a
// second and removes the overlay when the export has ended. The exporter is made with the
// given factory by the first export and reused, always pointed at the store's current web
// view. A second export while one runs is ignored. Main thread only.
class WebViewExportController {
public:
    WebViewExportController(std::weak_ptr<WebViewStore> store, ConversationExporter::Factory makeExporter);
    WebViewExportController(const WebViewExportController&) = delete;
    WebViewExportController& operator=(const WebViewExportController&) = delete;

    // Returns at once after starting the export.
    void exportConversation(ExportFormat format, const PDFExportStyle& style, bool includeImages);

    // Stops the running export: it writes nothing, its overlay goes and the user is told. False
    // when no export runs.
    bool cancel();

    const std::shared_ptr<ConversationExporter>& exportManager() const { return exportManager_; }
    bool isRunning() const { return *running_; }

    // The mirror's polling interval (tests shorten it).
    static std::chrono::milliseconds& pollInterval();

private:
    void observeExportState();

    std::weak_ptr<WebViewStore> store_;
    ConversationExporter::Factory makeExporter_;
    std::shared_ptr<ConversationExporter> exportManager_;
    std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
    // Set by a cancel that comes before the export has started.
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

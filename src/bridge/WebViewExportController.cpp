/*
 * Starts one export per request and keeps the store in step with it until it ends. A request
 * checks for a web view, refuses a second run, makes or re-points the exporter, marks the store as
 * exporting and shows the overlay, then defers the real work to a later main-queue turn. That turn
 * starts the polling loop and then the exporter; each poll copies the exporter's flag and progress
 * into the store and the overlay, and reschedules itself until the exporter stops. The exporter's
 * completion callback clears the shared running flag and hides the overlay, while `cancelled_`
 * carries a cancel that comes before the deferred start.
 */
#include "bridge/WebViewExportController.hpp"

#include <string>

#include <glib-object.h>
#include <nlohmann/json.hpp>

#include "bridge/PageFeatureScripts.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

const char* text(bool flag) { return flag ? "true" : "false"; }

// Both fields are set before the signal fires, so a listener reads a matching flag and progress
// text.
void mirror(WebViewStore& store, bool isExporting, const std::string& progress) {
    store.isExporting = isExporting;
    store.exportProgress = progress;
    store.signalExportStateChanged().emit();
}

// One poll of the exporter's state; schedules the next while the export runs.
void poll(std::shared_ptr<WebViewStore> store, std::shared_ptr<ConversationExporter> exporter, int number) {
    // The last poll schedules nothing, which ends the chain; it still mirrors once so the store
    // ends on false with the final progress text.
    if (!exporter->isExporting()) {
        bool flag = exporter->isExporting();
        std::string progress = exporter->exportProgress();
        log().info(std::string("[WebViewStore] Polling loop ended. Final update - isExporting: ") + text(flag) +
                   ", progress: '" + progress + "'");
        mirror(*store, flag, progress);
        log().info(std::string("[WebViewStore] observeExportState() completed - Store isExporting: ") +
                   text(store->isExporting));
        return;
    }
    // The count only labels log lines: the chain starts at 0, so the first poll logs as #1.
    ++number;
    bool flag = exporter->isExporting();
    std::string progress = exporter->exportProgress();
    log().info("[WebViewStore] Poll #" + std::to_string(number) + " - Manager isExporting: " + text(flag) +
               ", progress: '" + progress + "'");
    mirror(*store, flag, progress);
    // The overlay is left alone on empty progress text or once the store has lost its web view.
    if (!progress.empty() && store->webView()) {
        store->callFunction(PageFeatureScripts::updateExportOverlayScript, {{"text", progress}},
                            [](ScriptResult result) {
                                if (result.failed()) {
                                    log().error("[WebViewStore] Failed to update export overlay: " + *result.error);
                                }
                            });
    }
    log().info("[WebViewStore] Poll #" + std::to_string(number) +
               " - Store isExporting updated to: " + text(store->isExporting));
    // The interval is read at each rescheduling, so a changed pollInterval applies from the next
    // poll on; the closure's shared pointers keep the store and exporter alive while the chain
    // runs.
    MainQueue::after(WebViewExportController::pollInterval(),
                     [store, exporter, number] { poll(store, exporter, number); });
}

}  // namespace

WebViewExportController::WebViewExportController(std::weak_ptr<WebViewStore> store,
                                                 ConversationExporter::Factory makeExporter)
    : store_(std::move(store)), makeExporter_(std::move(makeExporter)) {}

// One function-local static serves every controller; returning a reference lets callers assign a
// new interval.
std::chrono::milliseconds& WebViewExportController::pollInterval() {
    static std::chrono::milliseconds interval{100};
    return interval;
}

void WebViewExportController::exportConversation(ExportFormat format, const PDFExportStyle& style, bool includeImages) {
    log().info("[WebViewStore] exportConversation() called - format: " + std::string(rawValue(format)) +
               ", includeImages: " + text(includeImages));
    auto store = store_.lock();
    WebKitWebView* webView = store ? store->webView() : nullptr;
    if (!webView) {
        log().error("[WebViewStore] Cannot export: WebView is nil");
        return;
    }
    // `running_` goes back to false only in the exporter's completion callback, so requests stay
    // ignored until that callback has run.
    if (*running_) {
        log().warning("[WebViewStore] Export already in progress, ignoring new export request");
        return;
    }
    if (!exportManager_) {
        log().info("[WebViewStore] Creating new ConversationExportManager");
        // An empty factory or a null result leaves `running_` false, so the next request tries to
        // create the exporter again.
        if (makeExporter_) exportManager_ = makeExporter_(webView, store->toastManager);
        if (!exportManager_) {
            log().error("[WebViewStore] Cannot export: no conversation exporter is available");
            return;
        }
    } else {
        // The page may have been rebuilt since the last export (a window-mode change).
        exportManager_->setWebView(webView);
    }
    *running_ = true;
    *cancelled_ = false;

    log().info("[WebViewStore] Setting isExporting = true immediately");
    // The store shows the export at once, before the exporter starts; the overlay message below
    // reads `exportProgress`, which this has just set to "Starting export...".
    mirror(*store, true, "Starting export...");

    log().info("[WebViewStore] Injecting export overlay into WebView");
    store->callFunction(PageFeatureScripts::showExportOverlayScript, {{"message", store->exportProgress}},
                        [](ScriptResult result) {
                            if (result.failed()) {
                                log().error("[WebViewStore] Failed to show export overlay: " + *result.error);
                            } else {
                                log().info("[WebViewStore] Export overlay injected successfully");
                            }
                        });

    log().info("[WebViewStore] Starting export Task");
    auto exporter = exportManager_;
    auto running = running_;
    auto cancelled = cancelled_;
    // Only observeExportState uses `this`, so the lifetime token guards that call alone; the other
    // captures are copies that work after the controller is gone.
    MainQueue::async([this, store, exporter, running, cancelled, format, style, includeImages,
                      alive = lifetime_.token()] {
        log().info("[WebViewStore] Calling exportManager.exportConversation()");
        if (alive.lock()) observeExportState();
        exporter->exportConversation(format, style, includeImages, [store, running] {
            *running = false;
            log().info("[WebViewStore] exportManager.exportConversation() completed");
            log().info("[WebViewStore] Removing export overlay from WebView");
            // Once the page has lost its web view there is no overlay left to remove, so the
            // script is skipped.
            if (!store->webView()) return;
            store->evaluate(PageFeatureScripts::hideExportOverlayScript, [](ScriptResult result) {
                if (result.failed()) {
                    log().error("[WebViewStore] Failed to hide export overlay: " + *result.error);
                } else {
                    log().info("[WebViewStore] Export overlay removed successfully");
                }
            });
        });
        // Cancelled before it could start: it ends at once, as any cancelled export does.
        if (*cancelled) exporter->cancel();
    });
}

// Setting `cancelled_` matters when the deferred task has not run yet: that task then cancels the
// exporter right after starting it. `running_` is not cleared here; the completion callback does
// that.
bool WebViewExportController::cancel() {
    if (!*running_ || !exportManager_) return false;
    log().info("[WebViewStore] Cancelling the export");
    *cancelled_ = true;
    exportManager_->cancel();
    return true;
}

// Does nothing without a store or an exporter; otherwise the poll chain starts with count 0 on a
// later main-queue turn.
void WebViewExportController::observeExportState() {
    auto store = store_.lock();
    if (!store) return;
    if (!exportManager_) {
        log().warning("[WebViewStore] observeExportState: exportManager is nil");
        return;
    }
    log().info("[WebViewStore] observeExportState() started - creating polling Task");
    auto exporter = exportManager_;
    MainQueue::async([store, exporter] { poll(store, exporter, 0); });
}

}  // namespace tavrin

/*
 * Keeps one WebViewExportController per page handle, keyed weakly by its store, so a page's later
 * exports reach the controller that may still run its earlier one.
 */
#include "bridge/PageExportControllers.hpp"

#include <algorithm>

namespace tavrin {

void PageExportControllers::exportConversation(const std::shared_ptr<WebViewStore>& store, ExportFormat format,
                                               const PDFExportStyle& style, bool includeImages) {
    if (!store) return;
    // Pages that have closed take their controllers with them, unless an export still runs.
    std::erase_if(controllers_, [](const auto& entry) { return entry.first.expired() && !entry.second->isRunning(); });
    // An entry left by the sweep with an expired key never matches, since its lock() yields null
    // while store does not.
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](const auto& entry) { return entry.first.lock() == store; });
    if (it == controllers_.end()) {
        controllers_.emplace_back(store, std::make_unique<WebViewExportController>(store, makeExporter_));
        it = std::prev(controllers_.end());
    }
    it->second->exportConversation(format, style, includeImages);
}

bool PageExportControllers::cancelAll() {
    bool any = false;
    // cancel() stands first so every controller is cancelled; written as any || cancel(), the rest
    // would be skipped once one returned true.
    for (auto& entry : controllers_) any = entry.second->cancel() || any;
    return any;
}

}  // namespace tavrin

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "export/ExportFormat.hpp"
#include "export/PDFExportStyle.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

class ToastManager;

// What a page handle needs of the conversation export: one export at a time of the page it
// is pointed at, with a published state that the handle mirrors. The export reports its own
// success and failure to the user.
class ConversationExporter {
public:
    // Makes the exporter of one page handle: the page and the surface's toast queue (or none).
    using Factory = std::function<std::shared_ptr<ConversationExporter>(WebKitWebView* webView,
                                                                        std::shared_ptr<ToastManager> toastManager)>;

    virtual ~ConversationExporter() = default;

    virtual bool isExporting() const = 0;
    virtual std::string exportProgress() const = 0;

    // The page the next export reads (held weakly).
    virtual void setWebView(WebKitWebView* webView) = 0;
    // Runs one export and calls `done` once, on the main thread, when it has ended (whatever
    // the outcome). Sets isExporting at its start and clears it, with the progress, at its end.
    virtual void exportConversation(ExportFormat format, const PDFExportStyle& style, bool includeImages,
                                    std::function<void()> done) = 0;
    // Stops the running export, which writes nothing, tells the user and calls its `done`;
    // false when none runs.
    virtual bool cancel() = 0;
};

}  // namespace tavrin

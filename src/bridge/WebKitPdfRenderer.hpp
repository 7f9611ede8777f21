#pragma once

#include <filesystem>
#include <memory>

#include "bridge/GObjectRef.hpp"
#include "export/HtmlPdfRenderer.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPrintOperation WebKitPrintOperation;
typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace tavrin {

// Prints an HTML page to a PDF file with WebKit's print operation (the "Print to File"
// printer, A4, backgrounds on), in a web view of its own that is never shown: JavaScript off,
// an ephemeral network session, and no navigation away from the page it was given. One render
// at a time; destroying the renderer abandons it.
class WebKitPdfRenderer : public HtmlPdfRenderer {
public:
    WebKitPdfRenderer() = default;
    ~WebKitPdfRenderer() override;
    WebKitPdfRenderer(const WebKitPdfRenderer&) = delete;
    WebKitPdfRenderer& operator=(const WebKitPdfRenderer&) = delete;

    void renderToFile(const std::string& html, const std::filesystem::path& file, Done done) override;

private:
    static void loadChanged(WebKitWebView* webView, int event, gpointer self);
    static gboolean loadFailed(WebKitWebView* webView, int event, const char* uri, GError* error, gpointer self);
    static gboolean decidePolicy(WebKitWebView* webView, GObject* decision, int type, gpointer self);
    static void printFinished(WebKitPrintOperation* operation, gpointer self);
    static void printFailed(WebKitPrintOperation* operation, GError* error, gpointer self);

    void print();
    void resolve(std::optional<std::string> error);
    void release();

    GObjectRef<WebKitNetworkSession> session_;
    GObjectRef<WebKitWebView> webView_;
    GObjectRef<WebKitPrintOperation> operation_;
    std::filesystem::path file_;
    Done done_;
    bool loaded_ = false;
};

}  // namespace tavrin

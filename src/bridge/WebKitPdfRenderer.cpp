/*
 * Renders given HTML into a PDF file through an offscreen WebKit view. renderToFile builds a fresh
 * ephemeral session and view and loads the HTML, and decidePolicy keeps the view on that one page.
 * The first finished load calls print, which starts a WebKit print operation aimed at the file.
 * The print's "finished" or "failed" signal, or a load failure, reaches resolve, which calls the
 * Done callback and releases the WebKit objects. loaded_ and done_ are the state that limits each
 * render to one print and one result.
 */
#include "bridge/WebKitPdfRenderer.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "core/Logger.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

const Logger& log() {
    // A function-local static, so the logger is built on first use and then shared by every
    // renderer.
    static const Logger logger("PDFExportStrategy");
    return logger;
}

}  // namespace

WebKitPdfRenderer::~WebKitPdfRenderer() { release(); }

void WebKitPdfRenderer::release() {
    // Handlers are disconnected before the references are dropped, so no signal from a view or
    // operation still alive elsewhere reaches a renderer that is being reset or destroyed.
    if (operation_) g_signal_handlers_disconnect_by_data(operation_.get(), this);
    if (webView_) {
        g_signal_handlers_disconnect_by_data(webView_.get(), this);
        webkit_web_view_stop_loading(webView_.get());
    }
    operation_.reset();
    webView_.reset();
    session_.reset();
}

void WebKitPdfRenderer::renderToFile(const std::string& html, const std::filesystem::path& file, Done done) {
    // Any render still running is abandoned first. Its Done is overwritten below without being
    // called.
    release();
    file_ = file;
    done_ = std::move(done);
    loaded_ = false;

    // An ephemeral session keeps this render's cookies and caches in memory, apart from every
    // other session.
    session_ = GObjectRef<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
    WebKitSettings* settings = webkit_settings_new();
    // JavaScript is disabled, so the page is laid out from its markup alone.
    webkit_settings_set_enable_javascript(settings, FALSE);
    webkit_settings_set_enable_javascript_markup(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_print_backgrounds(settings, TRUE);
    webkit_settings_set_auto_load_images(settings, TRUE);
    webView_ = GObjectRef<WebKitWebView>::retain(WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session_.get(), "settings", settings, nullptr)));
    g_object_unref(settings);
    // The size request matches the A4 page that print uses, 595 × 842 points.
    gtk_widget_set_size_request(GTK_WIDGET(webView_.get()), 595, 842);

    g_signal_connect(webView_.get(), "load-changed", G_CALLBACK(&WebKitPdfRenderer::loadChanged), this);
    g_signal_connect(webView_.get(), "load-failed", G_CALLBACK(&WebKitPdfRenderer::loadFailed), this);
    g_signal_connect(webView_.get(), "decide-policy", G_CALLBACK(&WebKitPdfRenderer::decidePolicy), this);
    // With no base URI the HTML loads as about:blank, which is the only address decidePolicy lets
    // through.
    webkit_web_view_load_html(webView_.get(), html.c_str(), nullptr);
}

gboolean WebKitPdfRenderer::decidePolicy(WebKitWebView*, GObject* decision, int type, gpointer self) {
    auto* renderer = static_cast<WebKitPdfRenderer*>(self);
    // Any request for a new window is refused.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        // The page given is the only one this view ever shows.
        if (renderer->loaded_) {
            webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
            return TRUE;
        }
        auto* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // Before the first load finishes, only about:blank (the given HTML) may load, and a
        // request with no address is refused. Returning FALSE leaves response decisions and the
        // other types to WebKit's default.
        if (!uri || std::string_view(uri) != "about:blank") {
            webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
            return TRUE;
        }
    }
    return FALSE;
}

void WebKitPdfRenderer::loadChanged(WebKitWebView*, int event, gpointer self) {
    auto* renderer = static_cast<WebKitPdfRenderer*>(self);
    // Only the first successful finish prints. A finish that arrives after loadFailed has set
    // loaded_, or when no Done is pending, is ignored.
    if (event != WEBKIT_LOAD_FINISHED || renderer->loaded_ || !renderer->done_) return;
    renderer->loaded_ = true;
    renderer->print();
}

gboolean WebKitPdfRenderer::loadFailed(WebKitWebView*, int, const char*, GError* error, gpointer self) {
    auto* renderer = static_cast<WebKitPdfRenderer*>(self);
    // Setting loaded_ here also keeps the FINISHED event that follows a failed load from printing.
    // Returning TRUE keeps WebKit from showing its own error page.
    if (renderer->loaded_) return FALSE;
    renderer->loaded_ = true;
    renderer->resolve(std::string("The page could not be laid out: ") + (error ? error->message : "unknown error"));
    return TRUE;
}

void WebKitPdfRenderer::print() {
    GtkPrintSettings* settings = gtk_print_settings_new();
    // The "Print to File" printer with the pdf format writes straight to the output URI.
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(file_.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri ? uri : "");
    g_free(uri);
    // Both the settings and the page setup are given the paper size, and it is freed only once
    // both hold it.
    GtkPaperSize* paper = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_print_settings_set_paper_size(settings, paper);
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_paper_size(setup, paper);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
    // The page has 28-point margins at the top and bottom and none at the sides.
    gtk_page_setup_set_top_margin(setup, 28, GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(setup, 28, GTK_UNIT_POINTS);
    gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_paper_size_free(paper);

    // Unreffing the settings and the setup right after they are set relies on the operation
    // keeping its own references.
    operation_ = GObjectRef<WebKitPrintOperation>::adopt(webkit_print_operation_new(webView_.get()));
    webkit_print_operation_set_print_settings(operation_.get(), settings);
    webkit_print_operation_set_page_setup(operation_.get(), setup);
    g_object_unref(settings);
    g_object_unref(setup);
    g_signal_connect(operation_.get(), "finished", G_CALLBACK(&WebKitPdfRenderer::printFinished), this);
    g_signal_connect(operation_.get(), "failed", G_CALLBACK(&WebKitPdfRenderer::printFailed), this);
    // The temporary file's name carries the proposed one, the conversation's title.
    log().info("Printing the conversation to a temporary file in " + file_.parent_path().string());
    // Printing starts without a dialog; the outcome arrives through "finished" or "failed".
    webkit_print_operation_print(operation_.get());
}

void WebKitPdfRenderer::printFinished(WebKitPrintOperation*, gpointer self) {
    // A success carries no error. Any call after the first does nothing, because resolve finds
    // done_ already empty.
    static_cast<WebKitPdfRenderer*>(self)->resolve(std::nullopt);
}

void WebKitPdfRenderer::printFailed(WebKitPrintOperation*, GError* error, gpointer self) {
    static_cast<WebKitPdfRenderer*>(self)->resolve(std::string("The PDF could not be printed: ") +
                                                   (error ? error->message : "unknown error"));
}

void WebKitPdfRenderer::resolve(std::optional<std::string> error) {
    // done_ is taken out first, so a later signal from the same render (such as "finished"
    // arriving after "failed") finds it empty and returns.
    auto done = std::move(done_);
    done_ = nullptr;
    if (!done) return;
    if (error) log().error(*error);
    // The view and the operation go once the signal that brought the result has returned.
    if (operation_) g_signal_handlers_disconnect_by_data(operation_.get(), this);
    if (webView_) g_signal_handlers_disconnect_by_data(webView_.get(), this);
    MainQueue::async([view = std::move(webView_), operation = std::move(operation_), session = std::move(session_)] {});
    // Done is called last, after every member has been cleared, so it may start a new renderToFile
    // on this same renderer.
    done(std::move(error));
}

}  // namespace tavrin

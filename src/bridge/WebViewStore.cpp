/*
 * Drives one hosted page through a web view it holds only weakly: navigation, load bookkeeping
 * reported by the host, focus, and page scripts run through ScriptEvaluator, whose completions
 * arrive later on the main thread. The load reports (pageDidLoad, pageDidFail,
 * pageDidChangeAddress) update the failure, the arrival time and the loaded flag that reload() and
 * callers read. The input listener is kept attached by reattachInputListener. It is started from
 * focusPrompt and, once setupWindowObserver has run, from each activation of the page's window.
 * The observer follows the view's root through a signal and reconnects to whichever window now
 * holds it. Queued callbacks hold only weak_ptrs to the store, so they do nothing once it is
 * destroyed.
 */
#include "bridge/WebViewStore.hpp"

#include <webkit/webkit.h>

#include "bridge/GObjectRef.hpp"
#include "bridge/PageScripts.hpp"
#include "core/Logger.hpp"

namespace tavrin {

namespace {

// Attempts are numbered 0 to 3. With the default delays, a full run waits 300 ms, then 500 ms
// before each of three retries, plus each script's own running time.
constexpr int maxAttachmentAttempts = 4;

const Logger& log() { return Logger::shared(); }

// A heap-held weak handle for GObject signal data, freed with the connection.
using WeakStore = std::weak_ptr<WebViewStore>;
// Passed as the destroy notify of each connection below. GLib calls it when the handler is
// disconnected or the instance is finalized, so each heap WeakStore is deleted once.
void freeWeakStore(gpointer data, GClosure*) { delete static_cast<WeakStore*>(data); }

}  // namespace

// The constructor is private, so std::make_shared cannot reach it. Going through new still leaves
// every store in a shared_ptr, which weak_from_this() below needs to yield a live handle.
std::shared_ptr<WebViewStore> WebViewStore::create() { return std::shared_ptr<WebViewStore>(new WebViewStore()); }

WebViewStore::WebViewStore() = default;

// Disconnecting both signal handlers here frees their WeakStore data, so neither signal calls into
// a destroyed store. Tasks already queued guard themselves with their own weak_ptr.
WebViewStore::~WebViewStore() { stopObserving(); }

// The view hierarchy (or the host) keeps it alive; the store only looks.
WebKitWebView* WebViewStore::webView() const { return webView_.get(); }

// Only a weak reference is taken: once the view is finalized, webView() answers null and the
// operations below turn into no-ops. Setting a new view does not move the window observer;
// setupWindowObserver notices the change the next time it runs.
void WebViewStore::setWebView(WebKitWebView* webView) { webView_.set(webView); }

void WebViewStore::load(const std::string& address) {
    if (auto* view = webView()) webkit_web_view_load_uri(view, address.c_str());
}

void WebViewStore::reload() {
    auto* view = webView();
    if (!view) return;
    // A first load that failed left nothing to reload: the view is still on no address.
    if (loadFailure_ && !loadFailure_->address.empty()) {
        // For example, a page showing A whose load of B failed loads B again, instead of reloading
        // whatever the view still holds.
        webkit_web_view_load_uri(view, loadFailure_->address.c_str());
        return;
    }
    // Reached without a recorded failure, or with one whose address is empty.
    webkit_web_view_reload(view);
}

// Counts as an arrival for lastArrival() without touching the failure or the loaded flag, since
// the load that follows may still fail.
void WebViewStore::pageDidChangeAddress() { lastArrival_ = std::chrono::steady_clock::now(); }

void WebViewStore::pageDidLoad() {
    // The failure is cleared before listeners run, so a handler reading loadFailure() already sees
    // none.
    hasLoadedPage_ = true;
    lastArrival_ = std::chrono::steady_clock::now();
    loadFailure_.reset();
    pageLoaded_.emit();
}

void WebViewStore::pageDidFail(PageLoadFailure failure) {
    // The stored failure stays until the next pageDidLoad; a later failure replaces it.
    loadFailure_ = std::move(failure);
    // A copy: a handler may start a load that clears the stored one.
    const PageLoadFailure reported = *loadFailure_;
    loadFailed_.emit(reported);
}

std::optional<std::string> WebViewStore::currentURL() const {
    auto* view = webView();
    if (!view) return std::nullopt;
    const char* uri = webkit_web_view_get_uri(view);
    // An empty URI is treated like none, so callers never get an empty string back.
    if (!uri || !*uri) return std::nullopt;
    return std::string(uri);
}

std::optional<int> WebViewStore::mainResourceStatus() const {
    auto* view = webView();
    if (!view) return std::nullopt;
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
    if (!resource) return std::nullopt;
    WebKitURIResponse* response = webkit_web_resource_get_response(resource);
    if (!response) return std::nullopt;
    const guint code = webkit_uri_response_get_status_code(response);
    // A zero code is treated as unknown rather than reported as a status.
    if (code == 0) return std::nullopt;
    return static_cast<int>(code);
}

bool WebViewStore::grabFocus() {
    auto* view = webView();
    if (!view) return false;
    // Focus is grabbed only while the view sits in a widget tree, yet true is still returned: the
    // answer only says that a web view exists.
    if (gtk_widget_get_root(GTK_WIDGET(view))) gtk_widget_grab_focus(GTK_WIDGET(view));
    return true;
}

GtkWindow* WebViewStore::window() const {
    auto* view = webView();
    if (!view) return nullptr;
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
    // A root that is not a window gives null, the same as a view off screen.
    return root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

void WebViewStore::evaluate(std::string_view script, ScriptEvaluator::Completion completion) {
    // webView() may be null here and is passed on unchecked. Unlike the operations below, the
    // completion is not dropped but left to ScriptEvaluator.
    ScriptEvaluator::evaluateJavaScript(webView(), script, std::move(completion));
}

void WebViewStore::callFunction(std::string_view body, const nlohmann::json& arguments,
                                ScriptEvaluator::Completion completion) {
    ScriptEvaluator::callAsyncJavaScriptFunction(webView(), body, arguments, std::move(completion));
}

void WebViewStore::focusPrompt(std::function<void()> completion) {
    auto* view = webView();
    if (!view) {
        log().error("Cannot focus prompt: WebView is nil - Reference lost");
        if (completion) completion();
        return;
    }
    // As in grabFocus, focus is taken only when the view is in a widget tree; the script runs
    // either way.
    if (gtk_widget_get_root(GTK_WIDGET(view))) gtk_widget_grab_focus(GTK_WIDGET(view));
    log().info("[WebViewStore] Made webView the first responder.");
    log().info("[WebViewStore] focusPrompt() called.");
    ScriptEvaluator::evaluateJavaScript(view, PageScripts::focusPromptScript,
                                        [completion = std::move(completion)](ScriptResult result) {
                                            if (result.error) {
                                                log().error("Failed to focus prompt: " + *result.error);
                                            } else if (result.isTrue()) {
                                                log().info("Prompt field focused successfully");
                                            } else {
                                                // A page still loading, or one without a prompt
                                                // (the sign-in page), is no fault.
                                                log().info("Prompt field not found or could not be focused");
                                            }
                                            if (completion) completion();
                                        });
    // The listener chain starts now rather than after the focus script answers, so the two run
    // side by side; its first attempt waits firstAttachmentDelay.
    reattachInputListener(0);
}

void WebViewStore::reattachInputListener(int attempt) {
    auto* view = webView();
    if (!view) {
        log().warning("[WebViewStore] Cannot reattach input listener: WebView is nil");
        return;
    }
    log().info("[WebViewStore] Reattaching input listener (attempt " + std::to_string(attempt + 1) + "/" +
               std::to_string(maxAttachmentAttempts) + ")");
    // A strong reference keeps the view alive until the delayed evaluation has run, even if the
    // store lets go of it meanwhile.
    auto heldView = GObjectRef<WebKitWebView>::retain(view);
    std::weak_ptr<WebViewStore> weak = weak_from_this();
    // Attempt 0 waits firstAttachmentDelay (300 ms by default); each retry waits
    // retryAttachmentDelay (500 ms by default).
    auto delay = attempt == 0 ? firstAttachmentDelay : retryAttachmentDelay;
    MainQueue::after(delay, [heldView, weak, attempt]() {
        // The attachment runs in the web view it was asked for, even if the store has gone.
        ScriptEvaluator::evaluateJavaScript(
            heldView.get(), PageScripts::inputListenerScript, [weak, attempt](ScriptResult result) {
                if (result.error) {
                    log().error("[WebViewStore] Failed to reattach input listener: " + *result.error);
                } else if (result.isTrue()) {
                    log().info("[WebViewStore] Input listener reattached successfully");
                    return;
                } else {
                    // The page may not show its prompt yet; only the last attempt's failure counts.
                    log().info("[WebViewStore] Input listener reattachment returned: " + result.describe());
                }
                // An error also reaches this point, while a true result has already returned. With
                // four attempts, attempts 0, 1 and 2 schedule a retry, and attempt 3 falls through
                // to the final error.
                if (attempt < maxAttachmentAttempts - 1) {
                    log().info("[WebViewStore] Retrying input listener attachment...");
                    // The retry is queued and goes through the weak handle, so a destroyed store
                    // ends the chain. The retry reads webView() anew, so it targets the store's
                    // current view rather than heldView.
                    MainQueue::async([weak, attempt]() {
                        if (auto store = weak.lock()) {
                            store->reattachInputListener(attempt + 1);
                        }
                    });
                } else {
                    log().error("[WebViewStore] Failed to reattach input listener after " +
                                std::to_string(maxAttachmentAttempts) + " attempts");
                }
            });
    });
}

void WebViewStore::setupWindowObserver() {
    auto* view = webView();
    if (!view) {
        log().warning("[WebViewStore] Cannot set up window observer: WebView is nil");
        return;
    }
    // Comparing against the observed view makes repeated calls for the same view a no-op, so
    // handlers are not stacked.
    if (observedView_.get() == view) {
        log().info("[WebViewStore] Window observer already set up");
        return;
    }
    // A new page (a rebuilt presentation reuses its store): follow its window, drop the old one.
    stopObserving();
    observedView_.set(view);
    // The notify::root handler re-targets the window watch whenever the view moves into another
    // tree or leaves one. The unary + turns the captureless lambda into a plain function pointer
    // for G_CALLBACK.
    rootHandler_ =
        g_signal_connect_data(view, "notify::root", G_CALLBACK(+[](GtkWidget* widget, GParamSpec*, gpointer data) {
                                  if (auto store = static_cast<WeakStore*>(data)->lock()) {
                                      store->watchWindow(GTK_WIDGET(gtk_widget_get_root(widget)));
                                  }
                              }),
                              new WeakStore(weak_from_this()), freeWeakStore, GConnectFlags(0));
    // The signal reports only later changes, so the current window is picked up here.
    watchWindow(GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(view))));
    log().info("[WebViewStore] Window observer set up successfully");
}

void WebViewStore::stopObserving() {
    // If the observed view was finalized, get() answers null and the disconnect is skipped,
    // because its handlers went with the instance.
    if (auto* view = observedView_.get(); view && rootHandler_) g_signal_handler_disconnect(view, rootHandler_);
    rootHandler_ = 0;
    observedView_.set(nullptr);
    unwatchWindow();
}

void WebViewStore::unwatchWindow() {
    if (auto* window = observedWindow_.get(); window && activeHandler_) {
        g_signal_handler_disconnect(window, activeHandler_);
    }
    activeHandler_ = 0;
    observedWindow_.set(nullptr);
}

void WebViewStore::watchWindow(GtkWidget* root) {
    // The same window again keeps its existing connection; any other root, or null, first drops
    // the old watch.
    if (root && observedWindow_.get() == root) return;
    unwatchWindow();
    // A view outside any tree, or under a root that is not a window, stays unwatched until
    // notify::root reports a window.
    if (!root || !GTK_IS_WINDOW(root)) return;
    observedWindow_.set(root);
    activeHandler_ =
        g_signal_connect_data(root, "notify::is-active", G_CALLBACK(+[](GtkWindow* window, GParamSpec*, gpointer data) {
                                  // notify::is-active also fires on deactivation; only activation
                                  // is passed on.
                                  if (!gtk_window_is_active(window)) return;
                                  if (auto store = static_cast<WeakStore*>(data)->lock()) {
                                      store->windowBecameActive(GTK_WIDGET(window));
                                  }
                              }),
                              new WeakStore(weak_from_this()), freeWeakStore, GConnectFlags(0));
}

void WebViewStore::windowBecameActive(GtkWidget* window) {
    std::weak_ptr<WebViewStore> weak = weak_from_this();
    auto heldWindow = GObjectRef<GtkWidget>::retain(window);
    // Deferred through MainQueue. By the time it runs, the store may be gone or the view may sit
    // in another window, hence the checks below.
    MainQueue::async([weak, heldWindow]() {
        auto store = weak.lock();
        if (!store) return;
        auto* view = store->webView();
        // Only the window that shows this page counts.
        if (!view || GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(view))) != heldWindow.get()) return;
        log().info("[WebViewStore] Window became key - reattaching input listener");
        store->reattachInputListener(0);
    });
}

void WebViewStore::insertPrompt(const std::string& text, std::function<void()> completion) {
    auto* view = webView();
    if (!view) return;
    // The completion runs whether or not the script failed; only a failure is logged.
    ScriptEvaluator::callAsyncJavaScriptFunction(view, PageScripts::insertPromptScript, {{"text", text}},
                                                 [completion = std::move(completion)](ScriptResult result) {
                                                     if (result.error) {
                                                         log().error("Failed to insert prompt: " + *result.error);
                                                     }
                                                     if (completion) completion();
                                                 });
}

void WebViewStore::replaceText(int start, int end, const std::string& text, std::function<void()> completion) {
    auto* view = webView();
    if (!view) return;
    // The offsets go to the script unchanged. For example, start 3, end 7 and "hi" replace the
    // four UTF-16 units after the third. start and end are captured below only for the log line.
    nlohmann::json arguments = {{"start", start}, {"end", end}, {"text", text}};
    ScriptEvaluator::callAsyncJavaScriptFunction(
        view, PageScripts::replaceTextScript, arguments,
        [start, end, completion = std::move(completion)](ScriptResult result) {
            if (result.error) {
                log().error("[WebViewStore] Failed to replace text: " + *result.error);
            } else if (result.isTrue()) {
                log().info("[WebViewStore] Text replaced successfully at range " + std::to_string(start) + "-" +
                           std::to_string(end));
            }
            if (completion) completion();
        });
}

void WebViewStore::setPreventDefault(bool flag) {
    auto* view = webView();
    if (!view) return;
    // There is no completion, and an answer that is false or not a boolean is not logged.
    ScriptEvaluator::callAsyncJavaScriptFunction(
        view, PageScripts::setPreventDefaultScript, {{"flag", flag}}, [flag](ScriptResult result) {
            if (result.error) {
                log().error("[WebViewStore] Failed to set preventDefault: " + *result.error);
            } else if (result.isTrue()) {
                log().info(std::string("[WebViewStore] preventDefault set to: ") + (flag ? "true" : "false"));
            }
        });
}

void WebViewStore::toggleSideMenu() {
    auto* view = webView();
    if (!view) return;
    // Only an error is logged; the script's answer is otherwise ignored.
    ScriptEvaluator::evaluateJavaScript(view, PageScripts::toggleSideMenuScript, [](ScriptResult result) {
        if (result.error) log().error("Failed to toggle side menu: " + *result.error);
    });
}

void WebViewStore::toggleFullscreen() {
    log().info("[WebViewStore] toggleFullscreen() called");
    auto* view = webView();
    if (!view) {
        log().error("[WebViewStore] Cannot toggle fullscreen: WebView is nil");
        return;
    }
    ScriptEvaluator::evaluateJavaScript(view, PageScripts::fullscreenToggleScript, [](ScriptResult result) {
        if (result.error) {
            log().error("[WebViewStore] Failed to toggle fullscreen: " + *result.error);
        } else if (result.value.is_boolean()) {
            if (result.value.get<bool>()) {
                log().info("[WebViewStore] Fullscreen toggled successfully");
            } else {
                log().warning("[WebViewStore] Fullscreen button not found on page");
            }
        }
    });
}

}  // namespace tavrin

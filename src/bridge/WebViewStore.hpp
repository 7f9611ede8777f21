#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <sigc++/signal.h>

#include "bridge/GObjectRef.hpp"
#include "bridge/PageLoadFailure.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "core/MainQueue.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace tavrin {

class ToastManager;

// The handle of one hosted Gemini page: everything the program does in the page goes through
// it. It never creates the web view; the web view host hands it the one it made, and the store
// holds it weakly. Every operation returns at once; page scripts finish later, on the main
// thread. Texts handed to the page travel as script arguments, never as script source.
// Always held by a shared_ptr (make it with WebViewStore::create()).
class WebViewStore : public std::enable_shared_from_this<WebViewStore> {
public:
    static std::shared_ptr<WebViewStore> create();
    ~WebViewStore();
    WebViewStore(const WebViewStore&) = delete;
    WebViewStore& operator=(const WebViewStore&) = delete;

    // The hosted page, or null once the view hierarchy has dropped it.
    WebKitWebView* webView() const;
    void setWebView(WebKitWebView* webView);
    bool hasWebView() const { return webView() != nullptr; }

    // Navigation and what the page shows. Each does nothing (or answers none) without a web view.
    void load(const std::string& address);
    // Loads the page again; after a failed load, the address that failed.
    void reload();
    // The page's current address; none before the first load.
    std::optional<std::string> currentURL() const;
    // The HTTP status of the page's main resource; none while unknown.
    std::optional<int> mainResourceStatus() const;
    // Gives the web view the keyboard focus in its window; false without a web view.
    bool grabFocus();
    // The window that shows the page, for dialogs over it; null while it is not on screen.
    GtkWindow* window() const;

    // Fires each time the page has finished loading (the view's host reports it).
    sigc::signal<void()>& signalPageLoaded() { return pageLoaded_; }
    // Fires when a load of the page's main frame failed (not when the user or the program
    // stopped it); the page shows nothing of it until a later load succeeds.
    sigc::signal<void(const PageLoadFailure&)>& signalLoadFailed() { return loadFailed_; }
    // The host's reports of its loads.
    void pageDidLoad();
    void pageDidFail(PageLoadFailure failure);
    // The failure the page shows now: none once a later load succeeded.
    const std::optional<PageLoadFailure>& loadFailure() const { return loadFailure_; }
    // Whether the page has ever finished a load (it then holds the Gemini page or a sign-in page).
    bool hasLoadedPage() const { return hasLoadedPage_; }
    // The host's report that the page's address changed: a load on its way, or an in-page
    // navigation (the web application moving to another view with the history API).
    void pageDidChangeAddress();
    // When the page last arrived somewhere: finished a load, or changed its address; none before.
    std::optional<std::chrono::steady_clock::time_point> lastArrival() const { return lastArrival_; }

    // The toast queue of the surface that shows this page; set by the creator.
    std::shared_ptr<ToastManager> toastManager;

    // Export state (an export publishes here; views observe signalExportStateChanged).
    bool isExporting = false;
    std::string exportProgress;
    sigc::signal<void()>& signalExportStateChanged() { return exportStateChanged_; }
    // The automatic Pro switch's own guards.
    bool hasCheckedAutoDefaultToPro = false;
    bool didTriggerProSwitch = false;

    // Focuses the prompt field, then keeps the input listener attached. `completion` runs
    // once, after the script, or at once when there is no web view.
    void focusPrompt(std::function<void()> completion = {});
    // Runs the input listener script, up to four attempts from `attempt` 0.
    void reattachInputListener(int attempt);
    // Runs the listener again whenever the page's window becomes active, following the window
    // the page is moved to. Once per web view: a new web view replaces the old one's watch.
    void setupWindowObserver();
    // Replaces the prompt with `text` (one paragraph per line) and puts the caret at its end.
    // `completion` runs after the script; not at all without a web view.
    void insertPrompt(const std::string& text, std::function<void()> completion = {});
    // Clicks the page's side-navigation menu button.
    void toggleSideMenu();
    // While true, the input listener withholds ArrowUp, ArrowDown and Enter from the page.
    void setPreventDefault(bool flag);
    // Replaces the text between two UTF-16 offsets of the prompt field with `text`.
    // `completion` runs after the script; not at all without a web view.
    void replaceText(int start, int end, const std::string& text, std::function<void()> completion = {});
    // Clicks the page's button that enlarges the prompt input.
    void toggleFullscreen();

    // For features built on the store: run a script, or call a function body with arguments,
    // in the page. Without a web view the completion receives an error at once.
    void evaluate(std::string_view script, ScriptEvaluator::Completion completion);
    void callFunction(std::string_view body, const nlohmann::json& arguments, ScriptEvaluator::Completion completion);

    // Delays of the listener attachments (shortened by tests).
    std::chrono::milliseconds firstAttachmentDelay{300};
    std::chrono::milliseconds retryAttachmentDelay{500};

private:
    WebViewStore();
    void watchWindow(GtkWidget* root);
    void unwatchWindow();
    void stopObserving();
    void windowBecameActive(GtkWidget* window);

    GObjectWeakRef<WebKitWebView> webView_;
    GObjectWeakRef<WebKitWebView> observedView_;
    GObjectWeakRef<GtkWidget> observedWindow_;
    unsigned long rootHandler_ = 0;
    unsigned long activeHandler_ = 0;
    sigc::signal<void()> exportStateChanged_;
    sigc::signal<void()> pageLoaded_;
    sigc::signal<void(const PageLoadFailure&)> loadFailed_;
    std::optional<PageLoadFailure> loadFailure_;
    bool hasLoadedPage_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastArrival_;
};

}  // namespace tavrin

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/GeminiOrigin.hpp"
#include "bridge/WebView.hpp"
#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitDownload WebKitDownload;
typedef struct _GtkWindow GtkWindow;

namespace tavrin {

// The delegate of one hosted page's web view: after every finished load it runs the page's
// scripts; it keeps the main frame on the Gemini origin (and the sign-in pages), sends other
// links the user follows to the default browser, answers permission requests, routes the
// page's messages and saves downloads where the user chooses. Main thread only.
class WebViewCoordinator {
public:
    using LinkOpener = std::function<void(const std::string& uri)>;
    using DestinationChooser = std::function<void(const std::string& suggestedName, GtkWindow* parent,
                                                  std::function<void(std::optional<std::string> path)> done)>;

    explicit WebViewCoordinator(WebView parent);
    ~WebViewCoordinator();
    WebViewCoordinator(const WebViewCoordinator&) = delete;
    WebViewCoordinator& operator=(const WebViewCoordinator&) = delete;

    // Connects to the web view and its content manager (made by the host).
    // `messageToken` is the one the web view's top-frame scripts put in their messages
    // (PageMessageToken); a message without it is dropped.
    void attach(WebKitWebView* webView, WebKitUserContentManager* contentManager, WebKitNetworkSession* session,
                std::string messageToken);

    const WebView& parent() const { return parent_; }
    std::optional<std::string> initialURL;

    // Opens an address in the user's browser (default: the desktop's handler for it).
    LinkOpener openInBrowser;
    // Asks where a download goes (default: a save dialog on the page's window).
    DestinationChooser chooseDownloadDestination;

    // Delays of the scripts run after every finished load.
    std::chrono::milliseconds inputListenerDelay{1000};
    std::chrono::milliseconds sidebarButtonDelay{1500};
    std::chrono::milliseconds upsellRemovalDelay{2000};

    // Routes one page message by handler name (the host's message handlers call it).
    void didReceiveScriptMessage(const std::string& name, nlohmann::json body);

private:
    struct Signals;
    friend struct Signals;

    void didFinishLoad();
    void reportLoadFailure(const std::string& uri, const std::string& reason, bool networkError);
    void upsellSettingDidChange();
    void handleInput(const nlohmann::json& body);
    void handleAction(const nlohmann::json& body);
    void handleClipboardWrite(const nlohmann::json& body);
    void startDownload(WebKitDownload* download);
    // Hands an address to the browser only when the user asked for it (`byUser`: a click or a
    // key, not a page's script); otherwise it is refused with a log line.
    void openNewWindowRequest(const std::string& uri, bool byUser);
    void handOverToBrowser(const std::string& uri, bool byUser);
    bool pageIsOnGeminiOrigin() const;

    WebView parent_;
    ObserverToken upsellObserver_;
    GeminiOrigin origin_;
    std::string messageToken_;
    WebKitWebView* webView_ = nullptr;
    WebKitUserContentManager* contentManager_ = nullptr;
    WebKitNetworkSession* session_ = nullptr;
    bool currentLoadFailed_ = false;
    // Whether the latest navigation (other than a redirect) came from the user.
    bool navigationByUser_ = false;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

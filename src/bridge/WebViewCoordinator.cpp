/*
 * Connects one hosted Gemini page's WebKit view to the rest of the program. attach records the
 * view, its user content manager and its network session under weak pointers, then connects the
 * Signals handlers. Those handlers decide navigations, new windows, responses, permissions and
 * downloads, and they turn finished or failed loads into calls on the page's WebViewStore. After
 * each successful load, page scripts are scheduled with delays. Script messages from the page must
 * pass an origin check and a token check before they reach the sidebar toggle, the autocomplete or
 * the clipboard. lifetime_ guards the delayed tasks and the download handlers that may outlive the
 * coordinator.
 */
#include "bridge/WebViewCoordinator.hpp"

#include <sys/stat.h>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "bridge/PageMessageToken.hpp"
#include "bridge/GObjectRef.hpp"
#include "bridge/PageInputHandler.hpp"
#include "bridge/PageMessage.hpp"
#include "bridge/PageScripts.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/FileCreationMask.hpp"
#include "core/LogText.hpp"
#include "core/Logger.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

// What the upsell removal did, from its script's count of removed elements.
void logUpsellRemoval(ScriptResult result) {
    // An error is logged as an error. A count of one or more is logged as information. Zero, or a
    // value that is not an integer, is not logged.
    if (result.error) {
        log().error("[WebView] Failed to hide Ultra upsell: " + *result.error);
    } else if (result.value.is_number_integer() && result.value.get<std::int64_t>() >= 1) {
        log().info("[WebView] Removed " + std::to_string(result.value.get<std::int64_t>()) +
                   " Ultra upsell element(s)");
    }
}

// The fallback replaces only a null pointer; an empty string is kept as it is.
std::string orUnknown(const char* text, const char* fallback = "unknown") {
    return text ? std::string(text) : std::string(fallback);
}

void openWithDesktop(const std::string& uri) {
    GError* error = nullptr;
    // A browser started here is the user's, with the user's file mask.
    const FileCreationMask::UsersMaskScope usersMask;
    // The launch has no launch context. A failure is logged and its error freed, and nothing else
    // happens.
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
        log().error(std::string("[WebView] Could not open link in the browser: ") + (error ? error->message : ""));
        if (error) g_error_free(error);
    }
}

void chooseWithSaveDialog(const std::string& suggestedName, GtkWindow* parent,
                          std::function<void(std::optional<std::string>)> done) {
    // This is a native save dialog, modal only when a parent window is given (parent may be null).
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new("Save File", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggestedName.c_str());
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), parent != nullptr);
    // The callback goes on the heap because the signal's data is a plain pointer. The response
    // handler takes it into a unique_ptr and deletes it after its one call.
    auto* callback = new std::function<void(std::optional<std::string>)>(std::move(done));
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* native, int response, gpointer data) {
                         std::unique_ptr<std::function<void(std::optional<std::string>)>> finish(
                             static_cast<std::function<void(std::optional<std::string>)>*>(data));
                         std::optional<std::string> path;
                         // Any response other than accept, or a chosen file without a local path,
                         // is reported as nullopt, the same as a cancel.
                         if (response == GTK_RESPONSE_ACCEPT) {
                             GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(native));
                             if (file) {
                                 if (char* raw = g_file_get_path(file)) {
                                     path = std::string(raw);
                                     g_free(raw);
                                 }
                                 g_object_unref(file);
                             }
                         }
                         (*finish)(path);
                         // The dialog releases itself after reporting, dropping the reference it
                         // was created with.
                         g_object_unref(native);
                     }),
                     callback);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Data of a signal connection that may outlive the coordinator.
struct Guarded {
    // A weak copy of lifetime_'s token. Once the coordinator is destroyed it no longer locks, and
    // the handler then leaves coordinator untouched.
    std::weak_ptr<char> alive;
    WebViewCoordinator* coordinator;
};
// The destroy-notify passed to g_signal_connect_data, so each connection's Guarded is deleted when
// that connection goes away.
void freeGuarded(gpointer data, GClosure*) { delete static_cast<Guarded*>(data); }

}  // namespace

struct WebViewCoordinator::Signals {
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
        // Every Signals handler receives the raw coordinator as its data. The destructor
        // disconnects them by that same pointer.
        auto* self = static_cast<WebViewCoordinator*>(data);
        switch (type) {
            case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
                auto* action = webkit_navigation_policy_decision_get_navigation_action(
                    WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                const std::string uri =
                    orUnknown(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)), "nil");
                const auto navigationType = webkit_navigation_action_get_navigation_type(action);
                log().info("[WebView] decidePolicyFor action: url=" + LogText::address(uri) +
                           " type=" + std::to_string(static_cast<int>(navigationType)) + " shouldDownload=false");
                // Whether the user asked for this navigation (a click, a key), not a script; a
                // redirect carries on the navigation it continues.
                const bool byUser = webkit_navigation_action_is_user_gesture(action);
                // navigationByUser_ is kept for the later response decision, which has no gesture
                // of its own.
                if (!webkit_navigation_action_is_redirect(action)) self->navigationByUser_ = byUser;
                // A followed link that leaves the allowed pages opens in the browser instead.
                if (navigationType == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED && !self->origin_.mayShowInView(uri)) {
                    self->handOverToBrowser(uri, byUser);
                    webkit_policy_decision_ignore(decision);
                    return TRUE;
                }
                // Every other navigation is allowed to proceed in the view.
                webkit_policy_decision_use(decision);
                return TRUE;
            }
            case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
                auto* action = webkit_navigation_policy_decision_get_navigation_action(
                    WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                // The page never gets a new view. The address either goes to the browser or is
                // dropped, as openNewWindowRequest decides.
                self->openNewWindowRequest(
                    orUnknown(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)), "nil"),
                    webkit_navigation_action_is_user_gesture(action));
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
                auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
                auto* response = webkit_response_policy_decision_get_response(responseDecision);
                const std::string uri = orUnknown(webkit_uri_response_get_uri(response), "nil");
                const bool canShow = webkit_response_policy_decision_is_mime_type_supported(responseDecision);
                log().info("[WebView] decidePolicyFor response: url=" + LogText::address(uri) +
                           " mime=" + orUnknown(webkit_uri_response_get_mime_type(response), "nil") +
                           " canShow=" + (canShow ? "true" : "false"));
                // This catches a main-frame load that reached an address outside the allowed set
                // by a script, a form or a redirect. It uses the gesture flag stored by the last
                // navigation that was not a redirect.
                if (webkit_response_policy_decision_is_main_frame_main_resource(responseDecision) &&
                    !self->origin_.mayShowInView(uri)) {
                    log().warning("[WebView] Main frame would leave the Gemini pages; opening in the browser instead");
                    self->handOverToBrowser(uri, self->navigationByUser_);
                    webkit_policy_decision_ignore(decision);
                    return TRUE;
                }
                // A response the view cannot display becomes a download, which the session's
                // download-started handler then picks up.
                if (!canShow) {
                    log().info("[WebView] → returning .download");
                    webkit_policy_decision_download(decision);
                    return TRUE;
                }
                webkit_policy_decision_use(decision);
                return TRUE;
            }
            // Other decision types are left to WebKit's default by returning FALSE.
            default: return FALSE;
        }
    }

    // window.open() asks for a new view directly: its address goes to the browser instead.
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
        static_cast<WebViewCoordinator*>(data)->openNewWindowRequest(
            orUnknown(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)), "nil"),
            webkit_navigation_action_is_user_gesture(action));
        // Returning null means WebKit creates no new view.
        return nullptr;
    }

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<WebViewCoordinator*>(data);
        // The failure flag is reset whenever a load starts, so one failed load does not block the
        // next one from counting.
        if (event == WEBKIT_LOAD_STARTED) self->currentLoadFailed_ = false;
        // WebKit also reports a failed load as finished; only a load that succeeded counts.
        if (event == WEBKIT_LOAD_FINISHED && !self->currentLoadFailed_) self->didFinishLoad();
    }

    // Also for an in-page navigation, which changes the address without a load.
    static void addressChanged(WebKitWebView*, GParamSpec*, gpointer data) {
        auto* self = static_cast<WebViewCoordinator*>(data);
        // The store is only told that the address changed; it reads the new address itself.
        if (self->parent_.store) self->parent_.store->pageDidChangeAddress();
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent event, char* uri, GError* error, gpointer data) {
        auto* self = static_cast<WebViewCoordinator*>(data);
        self->currentLoadFailed_ = true;
        const std::string description = error && error->message ? error->message : "unknown error";
        // A stop caused by an ignored policy decision (for example a link handed to the browser
        // above) or by a cancellation is expected. It is logged as information and not reported to
        // the page's host.
        if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
            log().info("[WebView] Navigation stopped: " + description);
            return TRUE;
        }
        if (event == WEBKIT_LOAD_COMMITTED) {
            log().error("[WebView] Navigation failed: " + description);
        } else {
            log().error("[WebView] Provisional navigation failed: " + description);
        }
        // The page's host shows the failure natively (and offers to try again); WebKit's own
        // error page is not drawn.
        self->reportLoadFailure(orUnknown(uri, ""), description, error != nullptr && (error->domain == G_IO_ERROR || error->domain == G_RESOLVER_ERROR));
        return TRUE;
    }

    static gboolean tlsError(WebKitWebView*, char* uri, GTlsCertificate*, GTlsCertificateFlags, gpointer data) {
        log().error("[WebView] Certificate error, load refused: " + LogText::address(orUnknown(uri)));
        // A certificate failure is reported with a fixed reason and never as a network error.
        // Returning TRUE keeps the load refused.
        static_cast<WebViewCoordinator*>(data)->reportLoadFailure(orUnknown(uri, ""),
                                                                  "The site's certificate is not valid.", false);
        return TRUE;
    }

    static gboolean permissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
        auto* self = static_cast<WebViewCoordinator*>(data);
        if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
            auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
            // Only a microphone-only request from a page currently on the Gemini origin is
            // allowed. A camera or screen request, a combined request, and every other permission
            // type are denied.
            const bool microphoneOnly = webkit_user_media_permission_is_for_audio_device(media) &&
                                        !webkit_user_media_permission_is_for_video_device(media) &&
                                        !webkit_user_media_permission_is_for_display_device(media);
            if (microphoneOnly && self->pageIsOnGeminiOrigin()) {
                log().info("[WebView] Microphone access granted to the Gemini page");
                webkit_permission_request_allow(request);
                return TRUE;
            }
        }
        log().info(std::string("[WebView] Permission request denied: ") + G_OBJECT_TYPE_NAME(request));
        webkit_permission_request_deny(request);
        return TRUE;
    }

    static void scriptMessage(WebKitUserContentManager*, JSCValue* value, gpointer data) {
        auto* self = static_cast<WebViewCoordinator*>(data);
        // The handler name is the signal's detail; read it from the current emission.
        auto* hint = g_signal_get_invocation_hint(self->contentManager_);
        const std::string name = hint && hint->detail ? g_quark_to_string(hint->detail) : "";
        nlohmann::json body = nullptr;
        if (value && !jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
            char* json = jsc_value_to_json(value, 0);
            if (json) {
                // With exceptions off, text that does not parse comes back discarded and is turned
                // into JSON null, the same as a missing or undefined body.
                body = nlohmann::json::parse(json, nullptr, false);
                if (body.is_discarded()) body = nullptr;
                g_free(json);
            }
        }
        self->didReceiveScriptMessage(name, body);
    }

    static void downloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
        auto* self = static_cast<WebViewCoordinator*>(data);
        // The session's signal fires for downloads from any view that uses it, so only this
        // coordinator's own view is handled.
        if (webkit_download_get_web_view(download) != self->webView_) return;
        self->startDownload(download);
    }
};

WebViewCoordinator::WebViewCoordinator(WebView parent)
    : openInBrowser(openWithDesktop), chooseDownloadDestination(chooseWithSaveDialog), parent_(std::move(parent)) {
    upsellObserver_ = NotificationCenter::defaultCenter().observe(notifications::hideUltraUpsellDidChange, [this]() {
        // The change is handled on the main queue, in a task wrapped by lifetime_ like the other
        // delayed tasks.
        MainQueue::async(lifetime_.wrap([this]() { upsellSettingDidChange(); }));
    });
}

WebViewCoordinator::~WebViewCoordinator() {
    // Each pointer is cleared by a weak reference if its object went first.
    auto release = [this](auto*& object) {
        if (!object) return;
        g_signal_handlers_disconnect_by_data(object, this);
        // The weak pointer is removed so the object, when it is later finalised, does not write
        // null into this destroyed coordinator.
        g_object_remove_weak_pointer(G_OBJECT(object), reinterpret_cast<gpointer*>(&object));
        object = nullptr;
    };
    release(webView_);
    release(contentManager_);
    release(session_);
}

void WebViewCoordinator::attach(WebKitWebView* webView, WebKitUserContentManager* contentManager,
                                WebKitNetworkSession* session, std::string messageToken) {
    messageToken_ = std::move(messageToken);
    webView_ = webView;
    contentManager_ = contentManager;
    session_ = session;
    // Weak pointers make each field turn null if WebKit finalises its object first. The destructor
    // and the null checks on webView_ depend on this.
    auto follow = [](auto*& object) {
        if (object) g_object_add_weak_pointer(G_OBJECT(object), reinterpret_cast<gpointer*>(&object));
    };
    follow(webView_);
    follow(contentManager_);
    follow(session_);
    g_signal_connect(webView, "decide-policy", G_CALLBACK(Signals::decidePolicy), this);
    g_signal_connect(webView, "create", G_CALLBACK(Signals::create), this);
    g_signal_connect(webView, "load-changed", G_CALLBACK(Signals::loadChanged), this);
    g_signal_connect(webView, "notify::uri", G_CALLBACK(Signals::addressChanged), this);
    g_signal_connect(webView, "load-failed", G_CALLBACK(Signals::loadFailed), this);
    g_signal_connect(webView, "load-failed-with-tls-errors", G_CALLBACK(Signals::tlsError), this);
    g_signal_connect(webView, "permission-request", G_CALLBACK(Signals::permissionRequest), this);
    // Each of the three names is registered with the content manager and its detailed signal is
    // connected. This is how scriptMessage reads the name from the emission's detail, and only
    // these three names can arrive.
    for (const char* name : {"inputLogger", "tavrinAction", "clipboardWrite"}) {
        webkit_user_content_manager_register_script_message_handler(contentManager, name, nullptr);
        const std::string signal = std::string("script-message-received::") + name;
        g_signal_connect(contentManager, signal.c_str(), G_CALLBACK(Signals::scriptMessage), this);
    }
    // Downloads are announced on the session rather than on the view, so downloadStarted filters
    // them by view.
    g_signal_connect(session, "download-started", G_CALLBACK(Signals::downloadStarted), this);
}

void WebViewCoordinator::reportLoadFailure(const std::string& uri, const std::string& reason, bool networkError) {
    PageLoadFailure failure;
    failure.address = uri;
    failure.reason = reason;
    // The host stays empty when the address does not parse or has none, as with the empty address
    // that a null URI becomes.
    if (GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr)) {
        if (const char* host = g_uri_get_host(parsed)) failure.host = host;
        g_uri_unref(parsed);
    }
    // WebKit reports a refused or unreachable server in its network domain as well.
    failure.networkError = networkError || reason.find("connect") != std::string::npos ||
                           reason.find("resolve") != std::string::npos;
    if (parent_.store) parent_.store->pageDidFail(std::move(failure));
}

void WebViewCoordinator::openNewWindowRequest(const std::string& uri, bool byUser) {
    // There are three outcomes. An address GeminiOrigin allows out, with a user gesture, goes to
    // the browser. The same kind of address requested by the page alone is refused. Any other
    // address is ignored.
    if (GeminiOrigin::mayOpenInBrowser(uri) && byUser) {
        log().info("[WebView] New window request opens in the browser: " + LogText::address(uri));
        // If openInBrowser has been cleared, nothing opens, but the log line above is still
        // written.
        if (openInBrowser) openInBrowser(uri);
    } else if (GeminiOrigin::mayOpenInBrowser(uri)) {
        log().info("[WebView] New window request refused: the page asked without the user: " +
                   LogText::address(uri));
    } else {
        log().info("[WebView] New window request ignored: " + LogText::address(uri));
    }
}

void WebViewCoordinator::handOverToBrowser(const std::string& uri, bool byUser) {
    // An address not allowed out is dropped silently; the caller has already ignored the
    // navigation.
    if (!GeminiOrigin::mayOpenInBrowser(uri)) return;
    if (!byUser) {
        // A page's script does not get to start the user's browser.
        log().info("[WebView] Not opening in the browser: the page asked without the user: " + LogText::address(uri));
        return;
    }
    log().info("[WebView] Opening link in the browser: " + LogText::address(uri));
    if (openInBrowser) openInBrowser(uri);
}

bool WebViewCoordinator::pageIsOnGeminiOrigin() const {
    const char* uri = webView_ ? webkit_web_view_get_uri(webView_) : nullptr;
    // A gone view, or one with no address yet, counts as being off the Gemini origin.
    return uri && origin_.contains(uri);
}

void WebViewCoordinator::didFinishLoad() {
    log().info("[WebView] Page finished loading: " +
               LogText::address(orUnknown(webView_ ? webkit_web_view_get_uri(webView_) : nullptr)));
    // onWebViewReady and the store's pageDidLoad run after every successful load, not just the
    // first one.
    if (parent_.onWebViewReady) parent_.onWebViewReady(webView_);
    if (parent_.store) parent_.store->pageDidLoad();

    // A strong reference keeps the view alive until the delayed scripts have run.
    auto view = GObjectRef<WebKitWebView>::retain(webView_);
    auto run = [this, view](std::chrono::milliseconds delay, std::string_view script,
                            std::function<void(ScriptResult)> done) {
        // Each script waits for its own delay, and the origin check happens when the task runs,
        // not at load time.
        MainQueue::after(delay, lifetime_.wrap([this, view, script, done]() {
            // The page may have moved to a sign-in page meanwhile: these scripts are for Gemini only.
            if (!pageIsOnGeminiOrigin()) return;
            ScriptEvaluator::evaluateJavaScript(view.get(), script, done);
        }));
    };
    run(sidebarButtonDelay, PageScripts::sidebarButtonScript, [](ScriptResult result) {
        if (result.error) {
            log().error("[WebView] Failed to inject sidebar button: " + *result.error);
        } else if (result.isTrue()) {
            log().info("[WebView] Tavrin sidebar button injected");
        }
    });
    run(inputListenerDelay, PageScripts::inputListenerScript, [](ScriptResult result) {
        if (result.error) {
            log().error("[WebView] Failed to setup input listener: " + *result.error);
        } else if (result.isTrue()) {
            log().info("[WebView] Input listener attached successfully");
        } else {
            log().warning("[WebView] Input listener setup returned: " + result.describe());
        }
    });
    // The setting is read at each load. Turning it on later is handled by upsellSettingDidChange,
    // and turning it off runs nothing.
    if (UserDefaults::standard().boolForKey("hideUltraUpsell")) {
        run(upsellRemovalDelay, PageScripts::upsellRemovalScript, &logUpsellRemoval);
    }
}

void WebViewCoordinator::upsellSettingDidChange() {
    // The view is taken from the store here, not from webView_. If it is gone, or the setting is
    // off, nothing runs.
    auto* view = parent_.store ? parent_.store->webView() : nullptr;
    if (!view) return;
    if (!UserDefaults::standard().boolForKey("hideUltraUpsell")) return;
    if (!pageIsOnGeminiOrigin()) return;
    ScriptEvaluator::evaluateJavaScript(view, PageScripts::upsellRemovalScript, &logUpsellRemoval);
}

void WebViewCoordinator::didReceiveScriptMessage(const std::string& name, nlohmann::json body) {
    // A message must first come from a page on the Gemini origin and then carry the token before
    // its handler runs.
    if (!pageIsOnGeminiOrigin()) {
        log().warning("[WebView] Dropped \"" + name + "\" message: the page is not on the Gemini origin");
        return;
    }
    // Frames inside the page reach the same handlers; only our top-frame scripts know the token.
    if (!PageMessageToken::takeFrom(body, messageToken_)) {
        log().warning("[WebView] Dropped \"" + name + "\" message: not sent by Tavrin's own page scripts");
        return;
    }
    // Any other name is ignored; only the three registered in attach can reach this point.
    if (name == "clipboardWrite") {
        handleClipboardWrite(body);
    } else if (name == "tavrinAction") {
        handleAction(body);
    } else if (name == "inputLogger") {
        handleInput(body);
    }
}

void WebViewCoordinator::handleAction(const nlohmann::json& body) {
    auto parsed = PageMessage::parseAction(body);
    if (auto* refusal = std::get_if<PageMessage::Refusal>(&parsed)) {
        log().warning("[WebView] Dropped \"tavrinAction\" message: " + refusal->reason);
        return;
    }
    // Any action other than "toggleSidebar", or a page with no toggle callback, is ignored.
    if (std::get<std::string>(parsed) == "toggleSidebar" && parent_.onToggleSidebar) parent_.onToggleSidebar();
}

void WebViewCoordinator::handleInput(const nlohmann::json& body) {
    auto parsed = PageMessage::parseInput(body);
    if (auto* refusal = std::get_if<PageMessage::Refusal>(&parsed)) {
        log().warning("[WebView] Dropped \"inputLogger\" message: " + refusal->reason);
        return;
    }
    const auto& event = std::get<PageMessage::InputEvent>(parsed);
    const auto& autocomplete = parent_.autocompleteManager;
    // A keydown goes to the autocomplete only while its list is showing; otherwise it is only
    // logged. Typed characters always reach processInput.
    if (event.isKeydown) {
        log().info("[InputListener] Key pressed: '" + event.key + "' at position " +
                   std::to_string(event.cursorPosition));
        if (autocomplete && autocomplete->isShowing()) {
            autocomplete->handleKey(event.key, event.cursorPosition, event.fullText);
        }
        return;
    }
    // What the user typed stays out of the log: its length only.
    log().info("[InputListener] Character typed (length " +
               std::to_string(g_utf8_strlen(event.character.c_str(), static_cast<gssize>(event.character.size()))) +
               ") at position " + std::to_string(event.cursorPosition));
    if (autocomplete) {
        autocomplete->processInput(event.fullText, event.cursorPosition, event.isAtLineStart);
    }
}

void WebViewCoordinator::handleClipboardWrite(const nlohmann::json& body) {
    auto parsed = PageMessage::parseClipboard(body);
    if (auto* refusal = std::get_if<PageMessage::ClipboardRefusal>(&parsed)) {
        switch (refusal->failure) {
            case PageMessage::ClipboardFailure::invalidMessage:
                log().warning("[WebView:Clipboard] Invalid message format (" + refusal->reason + ")");
                break;
            case PageMessage::ClipboardFailure::invalidDataURL:
                log().error("[WebView:Clipboard] Invalid data URL format (" + refusal->reason + ")");
                break;
            case PageMessage::ClipboardFailure::undecodable:
                log().error("[WebView:Clipboard] Failed to decode image data (" + refusal->reason + ")");
                break;
        }
        return;
    }
    auto& image = std::get<PageMessage::ClipboardImage>(parsed);
    const auto size = image.bytes.size();
    // The decoded bytes are wrapped in GBytes for GDK to read. The local reference is dropped once
    // the texture has been made.
    GBytes* bytes = g_bytes_new(image.bytes.data(), size);
    GError* error = nullptr;
    GdkTexture* texture = gdk_texture_new_from_bytes(bytes, &error);
    g_bytes_unref(bytes);
    if (!texture) {
        // Bytes that GDK cannot read as an image are logged without details, and their error is
        // freed.
        log().error("[WebView:Clipboard] Failed to decode image data (not a readable image)");
        if (error) g_error_free(error);
        return;
    }
    // The image goes to the clipboard of the display that the web view is on.
    GdkClipboard* clipboard = gdk_display_get_clipboard(gtk_widget_get_display(GTK_WIDGET(webView_)));
    gdk_clipboard_set_texture(clipboard, texture);
    g_object_unref(texture);
    // Only the MIME type and the byte count are logged, never the image.
    log().info("[WebView:Clipboard] Image copied to clipboard (type: " + image.mimeType +
               ", size: " + std::to_string(size) + " bytes)");
}

void WebViewCoordinator::startDownload(WebKitDownload* download) {
    log().info("[WebView] Navigation response became download");
    // Each download signal gets its own Guarded, which freeGuarded deletes with the connection. A
    // download can outlive the coordinator, so the handlers check `alive` instead of relying on
    // disconnection.
    auto connect = [this, download](const char* signal, GCallback callback) {
        g_signal_connect_data(download, signal, callback, new Guarded{lifetime_.token(), this}, freeGuarded,
                              GConnectFlags(0));
    };
    connect("decide-destination", G_CALLBACK(+[](WebKitDownload* item, char* suggested, gpointer data) -> gboolean {
                auto* guarded = static_cast<Guarded*>(data);
                // With the coordinator gone, FALSE leaves the destination to WebKit's default
                // handling.
                if (!guarded->alive.lock()) return FALSE;
                auto* self = guarded->coordinator;
                const std::string name = orUnknown(suggested, "download");
                log().info("[WebView] Download started");
                // The download is retained because the chooser answers after this handler has
                // returned.
                auto held = GObjectRef<WebKitDownload>::retain(item);
                GtkWindow* parent = nullptr;
                // The parent is the window containing the store's view. With no view the dialog
                // gets no parent and is not modal.
                if (auto* view = self->parent_.store ? self->parent_.store->webView() : nullptr) {
                    parent = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view)));
                }
                // Without a chooser the download is cancelled, never saved somewhere the user did
                // not pick.
                if (!self->chooseDownloadDestination) {
                    webkit_download_cancel(item);
                    return TRUE;
                }
                self->chooseDownloadDestination(name, parent, [held](std::optional<std::string> path) {
                    if (path) {
                        log().info("[WebView] Saving download as " + LogText::savedFile(*path));
                        webkit_download_set_destination(held.get(), path->c_str());
                    } else {
                        log().info("[WebView] Download cancelled by user");
                        webkit_download_cancel(held.get());
                    }
                });
                // TRUE claims the decision. The destination is set, or the download cancelled,
                // when the chooser answers.
                return TRUE;
            }));
    connect("created-destination", G_CALLBACK(+[](WebKitDownload*, char* destination, gpointer) {
                // The web engine runs under the program's private file mask; a file saved into
                // the user's own folder gets the permissions the user's programs give theirs.
                if (!destination) return;
                gchar* path = g_str_has_prefix(destination, "file://")
                                  ? g_filename_from_uri(destination, nullptr, nullptr)
                                  : g_strdup(destination);
                if (path) ::chmod(path, FileCreationMask::usersFileMode());
                g_free(path);
            }));
    connect("failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer) {
                // A user's cancel, including the one the chooser causes, is not logged as a
                // failure.
                if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
                log().error(std::string("[WebView] Download failed: ") + (error ? error->message : "unknown error"));
            }));
    connect("finished", G_CALLBACK(+[](WebKitDownload* item, gpointer) {
                // "finished" also follows a failure; only a real completion is reported.
                if (webkit_download_get_destination(item) && webkit_download_get_received_data_length(item) > 0 &&
                    webkit_download_get_estimated_progress(item) >= 1.0) {
                    log().info("[WebView] Download completed successfully");
                }
            }));
}

}  // namespace tavrin

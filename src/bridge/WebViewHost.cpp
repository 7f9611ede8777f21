/*
 * Builds and owns one page's web view from a WebView description. The constructor sets up WebKit
 * settings, picks the network session for the description's data store, fills a fresh content
 * manager with top-frame scripts tied to a new message token, and creates the view, related to an
 * existing page only when both share a session. It then attaches the coordinator, wires the focus
 * callback and the store, reports the ready view and loads the first address. Later description
 * updates reload only when the address prop differs from the one recorded.
 */
#include "bridge/PageMessageToken.hpp"
#include "bridge/WebViewHost.hpp"

#include <string_view>

#include <webkit/webkit.h>

#include "bridge/PageProcesses.hpp"
#include "bridge/PageScripts.hpp"
#include "bridge/WebViewStore.hpp"
#include "bridge/WebsiteDataStore.hpp"
#include "core/LogText.hpp"
#include "core/Logger.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

}  // namespace

WebViewHost::WebViewHost(WebView description) {
    // The description is moved into the coordinator, so everything below reads it back through
    // `coordinator_->parent()`.
    coordinator_ = std::make_unique<WebViewCoordinator>(std::move(description));
    const WebView& parent = coordinator_->parent();

    auto settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
#ifndef NDEBUG
    // The web inspector, in debug builds only.
    webkit_settings_set_enable_developer_extras(settings.get(), TRUE);
#endif
    // The Gemini page's voice input asks for the microphone (granted to the Gemini origin only).
    webkit_settings_set_enable_media_stream(settings.get(), TRUE);
    // WebKit draws as GTK does: where GTK was set to draw with cairo (no GPU, or the user's
    // GSK_RENDERER), without GL as well.
    if (const char* renderer = g_getenv("GSK_RENDERER"); renderer && std::string_view(renderer) == "cairo") {
        webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }

    WebKitNetworkSession* session = WebsiteDataStore::forIdentifier(parent.dataStoreIdentifier);

    contentManager_ = GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    // A fresh token per page: the same value goes into the channel script and to attach, so the
    // coordinator accepts only messages from this page's scripts.
    const std::string messageToken = PageMessageToken::make();
    for (const std::string& source :
         {PageMessageToken::channelScript(messageToken), std::string(PageScripts::clipboardPolyfillScript),
          std::string(PageScripts::visibilityWatchScript)}) {
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(contentManager_.get(), script);
        // The content manager keeps its own reference to the script, so this drops only the local
        // one.
        webkit_user_script_unref(script);
    }

    WebKitWebView* related = parent.relatedPage ? parent.relatedPage->webView() : nullptr;
    // A related page on a different network session is not used; the view is then made unrelated.
    if (related && webkit_web_view_get_network_session(related) != session) related = nullptr;
    view_ = std::make_unique<FocusAwareWebView>(session, contentManager_.get(), settings.get(), related);
    view_->panelIndex = parent.panelIndex;
    // Attached before the store, the ready callback and the first load, so the coordinator's
    // handlers are in place when the first page loads.
    coordinator_->attach(view_->webView(), contentManager_.get(), session, messageToken);

    // With panelIndex 2 the log reads "panel 2"; without an index, "panel unknown".
    const std::string panelName = parent.panelIndex ? std::to_string(*parent.panelIndex) : "unknown";
    auto onFocusRequested = parent.onFocusRequested;
    view_->onBecomeFirstResponder = [panelName, onFocusRequested]() {
        log().info("[WebView] WebView (panel " + panelName + ") became first responder - triggering focus request");
        if (onFocusRequested) onFocusRequested();
    };

    if (parent.store) {
        parent.store->setWebView(view_->webView());
        log().info("[WebView] WebView assigned to store");
        parent.store->setupWindowObserver();
    }
    if (parent.onWebViewReady) parent.onWebViewReady(view_->webView());
    load(parent.url);
}

WebViewHost::~WebViewHost() {
    coordinator_.reset();
    PageProcesses::pageClosed();
}

// The constructor has already loaded the address, so the first update only records it. After that,
// an update with the same address does nothing, even if the page has navigated elsewhere; a
// different one is recorded and loaded, e.g. "a" then "b" loads "b".
void WebViewHost::update(const WebView& description) {
    auto& initial = coordinator_->initialURL;
    if (!initial) {
        initial = description.url;
        log().info("[WebView] updateNSView - storing initial URL: " + LogText::address(description.url));
        return;
    }
    if (*initial == description.url) {
        log().info("[WebView] URL prop unchanged - no reload (WebView may have navigated naturally)");
        return;
    }
    log().warning("[WebView] URL prop changed from " + LogText::address(*initial) + " to " + LogText::address(description.url) + " - reloading");
    initial = description.url;
    load(description.url);
}

void WebViewHost::load(const std::string& url) {
    // Without a web view nothing is loaded.
    if (auto* webView = view_->webView()) webkit_web_view_load_uri(webView, url.c_str());
}

}  // namespace tavrin

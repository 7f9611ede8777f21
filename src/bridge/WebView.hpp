#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

class PageInputHandler;
class WebViewStore;

// The description of one hosted Gemini page: what a WebViewHost is made from and updated with.
struct WebView {
    // The address the page shows; a change of it reloads (WebViewHost::update).
    std::string url;
    // The page handle that receives the web view.
    std::shared_ptr<WebViewStore> store;
    // The profile's website data store (ProfileManager::dataStoreIdentifier); none = default.
    std::optional<std::string> dataStoreIdentifier;
    // Called once the web view exists and again after every finished load.
    std::function<void(WebKitWebView*)> onWebViewReady;
    // Called when the web view took the keyboard focus.
    std::function<void()> onFocusRequested;
    // The window panel's index; none in the menu-bar presentation. Used in log lines only.
    std::optional<int> panelIndex;
    // The page's slash-command autocompletion; receives the "inputLogger" messages.
    std::shared_ptr<PageInputHandler> autocompleteManager;
    // Run when the page's injected sidebar button is clicked.
    std::function<void()> onToggleSidebar;
    // A page of the same profile whose web process this page shares (the window's other
    // panels); none, or a page without a live web view, starts a web process of its own.
    std::shared_ptr<WebViewStore> relatedPage;
};

}  // namespace tavrin

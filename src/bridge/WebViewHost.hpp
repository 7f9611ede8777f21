#pragma once

#include <memory>

#include "bridge/FocusAwareWebView.hpp"
#include "bridge/GObjectRef.hpp"
#include "bridge/WebView.hpp"
#include "bridge/WebViewCoordinator.hpp"

namespace Gtk {
class Widget;
}

namespace tavrin {

// Creates and configures the web view of one hosted Gemini page from a WebView description:
// the profile's website data, the page's message handlers, the clipboard script at document
// start. It hands the web view to the page's WebViewStore and starts the first load.
// The host and the widget tree showing its web view may go in either order.
// Main thread only.
class WebViewHost {
public:
    explicit WebViewHost(WebView description);
    ~WebViewHost();
    WebViewHost(const WebViewHost&) = delete;
    WebViewHost& operator=(const WebViewHost&) = delete;

    // Reloads only when `description.url` differs from the address last loaded for it; a page
    // that navigated by itself stays where it is.
    void update(const WebView& description);

    // The widget to pack into a container.
    Gtk::Widget& widget() { return view_->widget(); }
    // nullptr once the web view has been finalized.
    WebKitWebView* webView() const { return view_->webView(); }
    FocusAwareWebView& focusAwareWebView() { return *view_; }
    WebViewCoordinator& coordinator() { return *coordinator_; }

private:
    void load(const std::string& url);

    GObjectRef<WebKitUserContentManager> contentManager_;
    std::unique_ptr<FocusAwareWebView> view_;
    // Declared last so it lets go of the web view's signals first.
    std::unique_ptr<WebViewCoordinator> coordinator_;
};

}  // namespace tavrin

#pragma once

#include <functional>
#include <optional>
#include <string>

#include "bridge/GObjectRef.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitSettings WebKitSettings;

namespace Gtk {
class Widget;
}

namespace tavrin {

// The web view widget of one page. It tells its owner when it takes the keyboard focus, so a
// window can make the clicked panel the focused one. Owns one reference to the widget; the
// widget's parent in the view hierarchy holds its own.
class FocusAwareWebView {
public:
    FocusAwareWebView(WebKitNetworkSession* session, WebKitUserContentManager* contentManager,
                      WebKitSettings* settings);
    ~FocusAwareWebView();
    FocusAwareWebView(const FocusAwareWebView&) = delete;
    FocusAwareWebView& operator=(const FocusAwareWebView&) = delete;

    WebKitWebView* webView() const { return webView_.get(); }
    // The gtkmm face of the same widget, for packing into containers.
    Gtk::Widget& widget();

    std::optional<int> panelIndex;
    std::function<void()> onBecomeFirstResponder;

private:
    std::string panelName() const;

    GObjectRef<WebKitWebView> webView_;
    Gtk::Widget* widget_ = nullptr;
};

}  // namespace tavrin

#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkEventController GtkEventController;
typedef struct _GdkEvent GdkEvent;

namespace Gtk {
class Widget;
}

namespace tavrin {

// The web view widget of one page. It tells its owner when it takes the keyboard focus, so a
// window can make the clicked panel the focused one. Owns one reference to the widget; the
// widget's parent in the view hierarchy holds its own. Either may let go first: it also
// follows the widget with a weak reference, so it never touches or releases a widget that
// has already been finalized.
class FocusAwareWebView {
public:
    // What screen readers call the page's content.
    static constexpr const char* accessibleName = "Gemini conversation";

    // With `relatedView`, the new page shares that page's web process (pages of one profile).
    FocusAwareWebView(WebKitNetworkSession* session, WebKitUserContentManager* contentManager, WebKitSettings* settings,
                      WebKitWebView* relatedView = nullptr);
    ~FocusAwareWebView();
    FocusAwareWebView(const FocusAwareWebView&) = delete;
    FocusAwareWebView& operator=(const FocusAwareWebView&) = delete;

    // The web view; nullptr once it has been finalized.
    WebKitWebView* webView() const { return webView_; }
    // The gtkmm face of the same widget, for packing into containers.
    Gtk::Widget& widget();

    std::optional<int> panelIndex;
    std::function<void()> onBecomeFirstResponder;

private:
    std::string panelName() const;
    void keepInnerWidgetsOutOfTabChain();
    // Tab and Shift+Tab leave the page one step, as a user expects. At the document's end the
    // page hands the keyboard to the next control itself (WebKit moves the window's focus one
    // step) and then gives the key back to GTK as one it did not use, whose window would move
    // the focus one step more: past the first control after the page (or the last before it).
    // The window that holds the page hears that echo first and drops it once the page is left.
    void rememberTabSentToPage(GdkEvent* event);
    bool isEchoOfTabThatLeftThePage(GdkEvent* event);
    void followRoot();
    void forgetRoot();

    WebKitWebView* webView_ = nullptr;  // our reference, cleared by the weak reference
    GtkWidget* root_ = nullptr;         // the window listening for echoes, followed weakly
    GtkEventController* rootKeys_ = nullptr;
    std::deque<GdkEvent*> tabsSentToPage_;  // a reference each: the same event comes back
};

}  // namespace tavrin

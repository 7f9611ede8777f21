#pragma once

#include <functional>
#include <memory>

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

class AppSetup;
class WebViewStore;

// What a hosted page starts once it is ready: the surface's first gem sync, into the database
// of the page's own profile, and the automatic switch to a Pro model.
class PageStartup {
public:
    // The ready handler of a page (WebView::onWebViewReady); holds neither object alive.
    static std::function<void(WebKitWebView*)> readyHandler(const std::shared_ptr<AppSetup>& appSetup,
                                                            const std::shared_ptr<WebViewStore>& store);
};

}  // namespace tavrin

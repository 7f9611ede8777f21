#pragma once

#include "bridge/GObjectRef.hpp"
#include "export/ConversationPage.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

// The conversation export's view of a hosted page: runs the export scripts in the web view
// it points at (held weakly, so a page rebuilt later can be pointed at again).
class WebViewConversationPage : public ConversationPage {
public:
    explicit WebViewConversationPage(WebKitWebView* webView) { setWebView(webView); }

    void setWebView(WebKitWebView* webView) { webView_.set(webView); }
    bool isAvailable() const override { return webView_.get() != nullptr; }
    void run(Script script, Completion completion) override;
    void settle(const SettleLimits& limits, Completion completion) override;
    void restoreScroll(const nlohmann::json& position, Completion completion) override;

private:
    void call(std::string_view body, const nlohmann::json& arguments, Completion completion);

    GObjectWeakRef<WebKitWebView> webView_;
};

}  // namespace tavrin

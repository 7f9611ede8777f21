#include "bridge/PromptTypeAheadPage.hpp"

#include <webkit/webkit.h>

#include "bridge/PageScripts.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/Logger.hpp"

namespace tavrin {

void PromptTypeAheadPage::typeAhead(const std::string& keys, std::function<void(bool typed)> done) {
    auto store = store_.lock();
    // Without its web view the page has gone, and with it where the keys were going.
    if (!store || !store->webView()) {
        done(true);
        return;
    }
    store->callFunction(PageScripts::typeAheadScript, {{"keys", keys}}, [done = std::move(done)](ScriptResult result) {
        if (result.error) {
            // A page that navigated while the script ran is asked again.
            Logger::shared().info("Keys typed ahead not handed to the page yet: " + *result.error);
            done(false);
            return;
        }
        done(!(result.value.is_string() && result.value.get<std::string>() == "loading"));
    });
}

bool PromptTypeAheadPage::hasKeyboard() const {
    auto store = store_.lock();
    WebKitWebView* view = store ? store->webView() : nullptr;
    return view && gtk_widget_is_focus(GTK_WIDGET(view));
}

}  // namespace tavrin

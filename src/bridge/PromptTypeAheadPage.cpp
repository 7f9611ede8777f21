#include "bridge/PromptTypeAheadPage.hpp"

#include <webkit/webkit.h>

#include "bridge/PageScripts.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/Logger.hpp"

namespace tavrin {

void PromptTypeAheadPage::takeKeyboard(std::function<void(Readiness)> done) {
    auto store = store_.lock();
    if (!store || !store->webView()) {
        done(Readiness::gone);
        return;
    }
    std::weak_ptr<WebViewStore> weak = store_;
    store->callFunction(PageScripts::typeAheadScript, nlohmann::json::object(),
                        [weak, done = std::move(done)](ScriptResult result) {
                            auto page = weak.lock();
                            if (!page || !page->webView()) {
                                done(Readiness::gone);
                                return;
                            }
                            if (result.error) {
                                // A page that navigated while the script ran is asked again.
                                Logger::shared().debug("The page cannot take keys typed ahead yet: " + *result.error);
                                done(Readiness::notYet);
                                return;
                            }
                            // Keys go to the control with the window's keyboard: it must be the page.
                            const bool ready = result.value.is_string() && result.value.get<std::string>() == "ready";
                            done(ready && gtk_widget_is_focus(GTK_WIDGET(page->webView())) ? Readiness::ready
                                                                                              : Readiness::notYet);
                        });
}

bool PromptTypeAheadPage::hasKeyboard() const {
    auto store = store_.lock();
    WebKitWebView* view = store ? store->webView() : nullptr;
    return view && gtk_widget_is_focus(GTK_WIDGET(view));
}

}  // namespace tavrin

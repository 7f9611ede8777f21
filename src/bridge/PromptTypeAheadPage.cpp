#include "bridge/PromptTypeAheadPage.hpp"

#include <webkit/webkit.h>

#include "bridge/PageScripts.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/Logger.hpp"

namespace tavrin {

namespace {

// Whether the page's web view is the control with its window's keyboard, where keys go.
bool isKeyboardControl(const std::shared_ptr<WebViewStore>& store) {
    WebKitWebView* view = store ? store->webView() : nullptr;
    return view && gtk_widget_is_focus(GTK_WIDGET(view));
}

}  // namespace

void PromptTypeAheadPage::takeKeyboard(std::function<void(Readiness)> done) {
    auto store = store_.lock();
    if (!store || !store->webView()) {
        done(Readiness::gone);
        return;
    }
    std::weak_ptr<WebViewStore> weak = store_;
    store->callFunction(PageScripts::typeAheadScript, {{"settleMs", promptSettle.count()}},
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
                            const bool ready = result.value.is_string() && result.value.get<std::string>() == "ready";
                            done(ready && isKeyboardControl(page) ? Readiness::ready : Readiness::notYet);
                        });
}

bool PromptTypeAheadPage::hasKeyboard() const { return isKeyboardControl(store_.lock()); }

}  // namespace tavrin

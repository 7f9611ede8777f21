#include "bridge/PromptTypeAheadPage.hpp"

#include <chrono>
#include <string>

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

// Whether a page that has no prompt and nothing with its keyboard is done drawing one: it last
// arrived (a load, an in-page navigation) longer than `patience` ago. Read when the page answers,
// so that a navigation the page made before answering counts.
bool promptWillNotCome(const WebViewStore& store, std::chrono::milliseconds patience) {
    const auto arrived = store.lastArrival();
    return arrived && std::chrono::steady_clock::now() - *arrived >= patience;
}

}  // namespace

void PromptTypeAheadPage::takeKeyboard(const Question& question, std::function<void(Readiness)> done) {
    auto store = store_.lock();
    if (!store || !store->webView()) {
        done(Readiness::gone);
        return;
    }
    std::weak_ptr<WebViewStore> weak = store_;
    const auto patience = question.promptPatience;
    store->callFunction(PageScripts::typeAheadScript, {{"firstOfHold", question.firstOfHold}},
                        [weak, patience, done = std::move(done)](ScriptResult result) {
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
                            const std::string answer = result.value.is_string() ? result.value.get<std::string>() : "";
                            const bool ready =
                                answer == "ready" || (answer == "noPrompt" && promptWillNotCome(*page, patience));
                            done(ready && isKeyboardControl(page) ? Readiness::ready : Readiness::notYet);
                        });
}

bool PromptTypeAheadPage::hasKeyboard() const { return isKeyboardControl(store_.lock()); }

}  // namespace tavrin

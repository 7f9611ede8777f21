/*
 * Builds the callback run when a hosted page is ready; it captures only weak pointers and skips
 * the work of objects already gone.
 */
#include "bridge/PageStartup.hpp"

#include "bridge/GemSyncManager.hpp"
#include "bridge/GemSyncPage.hpp"
#include "bridge/ProModelSwitch.hpp"
#include "storage/AppSetup.hpp"
#include "storage/DatabaseManager.hpp"

namespace tavrin {

std::function<void(WebKitWebView*)> PageStartup::readyHandler(const std::shared_ptr<AppSetup>& appSetup,
                                                              const std::shared_ptr<WebViewStore>& store) {
    std::weak_ptr<AppSetup> weakSetup = appSetup;
    std::weak_ptr<WebViewStore> weakStore = store;
    return [weakSetup, weakStore](WebKitWebView* webView) {
        if (auto setup = weakSetup.lock()) {
            // The first gem sync needs a live setup, a profile database and a view;
            // startInitialSync's result is kept on the view's GemSyncPage when there is one.
            if (const auto& database = setup->databaseManager(); database && webView) {
                // A page that closes while its sync waits ends the wait at once.
                auto endWaiting =
                    setup->startInitialSync(GemSyncManager(database->gemRepository()).requestFirstSync(webView));
                if (auto page = GemSyncPage::of(webView)) page->endWaitingSync = std::move(endWaiting);
            }
        }
        // Runs independently of the sync, even when the setup is already gone.
        if (auto held = weakStore.lock()) ProModelSwitch::checkAutoDefaultToPro(held);
    };
}

}  // namespace tavrin

/*
 * Moves a page to a Pro model by polling it. checkAutoDefaultToPro waits the initial delay, once
 * per store. checkModel then reads the model button's text through a page script. When that text
 * does not name Pro, checkModel marks the store, runs the switch script and reschedules itself one
 * retry delay later. Each reschedule raises the attempt count until the limit stops it. The
 * store's two flags carry state between checks: one guards the start, and the other tells a later
 * Pro reading whether to show the toast.
 */
#include "bridge/ProModelSwitch.hpp"

#include <string>

#include <glib-object.h>
#include <glibmm/ustring.h>

#include "bridge/PageFeatureScripts.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"
#include "storage/ToastManager.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

// Each retry holds the store weakly, so a store released during the wait ends the chain instead of
// being kept alive by it.
void scheduleCheck(const std::shared_ptr<WebViewStore>& store, int attempt) {
    std::weak_ptr<WebViewStore> weak = store;
    MainQueue::after(ProModelSwitch::timing().retryDelay, [weak, attempt] {
        if (auto alive = weak.lock()) ProModelSwitch::checkModel(alive, attempt);
    });
}

void runSwitchScript(const std::shared_ptr<WebViewStore>& store, std::function<void()> then) {
    store->evaluate(PageFeatureScripts::modelSwitchScript, [then = std::move(then)](ScriptResult result) {
        if (result.failed()) {
            log().error("Failed to switch model: " + *result.error);
        } else {
            log().info("Model switch script executed successfully");
        }
        if (then) then();
    });
}

}  // namespace

ProModelSwitch::Timing& ProModelSwitch::timing() {
    static Timing value;
    return value;
}

void ProModelSwitch::checkAutoDefaultToPro(const std::shared_ptr<WebViewStore>& store) {
    if (!store) return;
    if (!UserDefaults::standard().boolForKey(userDefaultsKey)) return;
    if (store->hasCheckedAutoDefaultToPro) return;
    store->hasCheckedAutoDefaultToPro = true;
    // The wait holds the store, so the first check runs even if its owner let go meanwhile.
    MainQueue::after(timing().initialDelay, [store] { checkModel(store, 0); });
}

void ProModelSwitch::checkModel(const std::shared_ptr<WebViewStore>& store, int attempt) {
    // Attempts run from 0 to maxAttempts - 1: with 15, attempt 14 is the last real check, and the
    // attempt 15 it schedules returns here at once.
    if (!store || attempt > maxAttempts - 1) return;
    if (!store->webView()) return;

    std::weak_ptr<WebViewStore> weak = store;
    store->evaluate(PageFeatureScripts::currentModelScript, [weak, attempt](ScriptResult result) {
        auto alive = weak.lock();
        if (!alive) return;
        if (result.failed() || !result.value.is_string()) {
            log().info("[WebViewStore] Model switcher not found, retrying (attempt " + std::to_string(attempt + 1) +
                       ")");
            scheduleCheck(alive, attempt + 1);
            return;
        }
        const std::string model = result.value.get<std::string>();
        // This is a case-insensitive substring test: a button reading "2.5 Pro" lowercases to "2.5
        // pro" and counts as Pro.
        if (Glib::ustring(model).lowercase().raw().find("pro") != std::string::npos) {
            if (alive->didTriggerProSwitch) {
                log().info("[WebViewStore] Successfully auto-defaulted to Pro model");
                MainQueue::async([weak] {
                    auto current = weak.lock();
                    if (current && current->toastManager) {
                        current->toastManager->show("Defaulted to Pro \u2014 you're welcome");
                    }
                });
            } else {
                log().info("[WebViewStore] Already on Pro model, no switch needed");
            }
            return;
        }
        log().info("[WebViewStore] Current model '" + model + "' is not Pro, switching...");
        // Set before switching so that the check after the switch, on seeing Pro, shows the toast
        // rather than the already-on-Pro line.
        alive->didTriggerProSwitch = true;
        // If the web view is still absent when the retry runs, the retry's own guard ends the
        // chain.
        if (!alive->webView()) {
            scheduleCheck(alive, attempt + 1);
            return;
        }
        runSwitchScript(alive, [weak, attempt] {
            if (auto current = weak.lock()) scheduleCheck(current, attempt + 1);
        });
    });
}

void ProModelSwitch::switchModel(const std::shared_ptr<WebViewStore>& store) {
    if (!store || !store->webView()) return;
    runSwitchScript(store, {});
}

}  // namespace tavrin

/*
 * Keeps one shared record per web view, tied to the view through its object data and a
 * weak-reference notify, so the record outlives no view it describes except while a step under way
 * still holds it. When the view is finalized, the notify queues close() on the main queue, which
 * fires the closed signal and then runs any pending endWaitingSync. after() races a main-queue
 * timer against that signal so that exactly one of its two callbacks runs.
 */
#include "bridge/GemSyncPage.hpp"

#include <glib-object.h>

#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

constexpr const char* recordKey = "tavrin-gem-sync-page";

}  // namespace

GemSyncPage::GemSyncPage(WebKitWebView* webView) { webView_.set(webView); }

std::shared_ptr<GemSyncPage> GemSyncPage::of(WebKitWebView* webView) {
    if (!webView) return nullptr;
    // The stored pointer belongs to the record owned by the heap shared_ptr below, so
    // shared_from_this shares that owner, and every call for the same view returns the same
    // record.
    if (auto* known = static_cast<GemSyncPage*>(g_object_get_data(G_OBJECT(webView), recordKey)))
        return known->shared_from_this();
    // The web view keeps its record until it is finalized, then tells the record it closed.
    auto* kept = new std::shared_ptr<GemSyncPage>(new GemSyncPage(webView));
    // The object data holds only a raw pointer; the heap shared_ptr `kept` owns the record, and
    // only the weak-ref notify frees it.
    g_object_set_data(G_OBJECT(webView), recordKey, kept->get());
    g_object_weak_ref(
        G_OBJECT(webView),
        +[](gpointer data, GObject*) {
            std::unique_ptr<std::shared_ptr<GemSyncPage>> record(static_cast<std::shared_ptr<GemSyncPage>*>(data));
            // The record is copied into the queued task before `record` deletes the heap
            // shared_ptr, so close() still runs on a live record even when nothing else holds it.
            MainQueue::async([page = *record] { page->close(); });
        },
        kept);
    return *kept;
}

void GemSyncPage::close() {
    closed_.emit();
    // Clearing endWaitingSync before calling it means it runs at most once.
    if (auto end = std::exchange(endWaitingSync, nullptr)) end();
}

void GemSyncPage::after(std::chrono::milliseconds delay, std::function<void(WebKitWebView*)> then,
                        std::function<void()> closed) {
    if (!webView()) {
        MainQueue::async(std::move(closed));
        return;
    }
    // Whichever comes first, the delay or the close, ends the other.
    struct Waiting {
        std::function<void(WebKitWebView*)> then;
        std::function<void()> closed;
        sigc::connection timer;
        sigc::connection close;
    };
    // Both handlers share this state: whichever runs first moves the callbacks out and disconnects
    // the other, so only one of `then` and `closed` is ever called.
    auto waiting = std::make_shared<Waiting>(Waiting{std::move(then), std::move(closed), {}, {}});
    waiting->close = closed_.connect([waiting] {
        auto ended = std::move(waiting->closed);
        waiting->timer.disconnect();
        waiting->close.disconnect();
        ended();
    });
    // The timer holds only a weak pointer, so a pending wait does not keep the record alive.
    std::weak_ptr<GemSyncPage> weakPage = shared_from_this();
    waiting->timer = MainQueue::after(delay, [waiting, weakPage] {
        auto run = std::move(waiting->then);
        auto ended = std::move(waiting->closed);
        waiting->close.disconnect();
        auto page = weakPage.lock();
        // The view can already be gone while its queued close() has not run yet; the timer then
        // reports the close itself, and the later emit finds this wait disconnected.
        if (WebKitWebView* webView = page ? page->webView() : nullptr) {
            run(webView);
        } else {
            // Finalized, its close still on its way.
            ended();
        }
    });
}

}  // namespace tavrin

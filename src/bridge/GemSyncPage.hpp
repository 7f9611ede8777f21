#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <sigc++/signal.h>

#include "bridge/GObjectRef.hpp"
#include "storage/AppSetup.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

// What the gem sync keeps of one page beside the page, without keeping the page alive: its
// first sync (one at a time, with the reports that wait for its outcome), whether it is
// listened to for a gem list, and the moment the page closes, which ends every wait on it at
// once. Main thread only.
class GemSyncPage : public std::enable_shared_from_this<GemSyncPage> {
public:
    // The page's own record, made on first use; it lives as long as the web view does (and as
    // long as a step under way holds it).
    static std::shared_ptr<GemSyncPage> of(WebKitWebView* webView);

    // The page, or null once it has closed.
    WebKitWebView* webView() const { return webView_.get(); }

    // Runs `then` with the page after `delay`, or `closed` as soon as the page closes first
    // (at once when it has already).
    void after(std::chrono::milliseconds delay, std::function<void(WebKitWebView*)> then, std::function<void()> closed);

    // Its first sync is running; reports that come meanwhile wait for its outcome.
    bool firstSyncRunning = false;
    std::vector<AppSetup::SyncCompletion> firstSyncWaiters;
    // The page is listened to until it shows a gem list.
    bool listening = false;
    // Ends the surface's initial sync of this page while it still waits; replaced by every
    // report, run when the page closes.
    std::function<void()> endWaitingSync;

    GemSyncPage(const GemSyncPage&) = delete;
    GemSyncPage& operator=(const GemSyncPage&) = delete;

private:
    explicit GemSyncPage(WebKitWebView* webView);
    void close();

    GObjectWeakRef<WebKitWebView> webView_;
    sigc::signal<void()> closed_;
};

}  // namespace tavrin

/*
 * Runs one screenshot round trip for the current page. It hides the page's own window and hands
 * control to the capture. The capture's completion shows the window again and logs or toasts the
 * outcome. It then focuses the prompt and, only for a captured image, pastes after pasteDelay. The
 * completion holds the window and the store strongly, so both last until the capture answers; the
 * delayed paste holds the store only weakly.
 */
#include "bridge/ScreenshotManager.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "bridge/GObjectRef.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"
#include "storage/ToastManager.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::screenshot(); }

}  // namespace

ScreenshotManager::ScreenshotManager(std::shared_ptr<ScreenshotCapture> capture) : capture_(std::move(capture)) {}

void ScreenshotManager::takeScreenshot() {
    auto store = webViewStore;
    if (!store) {
        log().error("WebViewStore not set in ScreenshotManager.");
        return;
    }
    WebKitWebView* page = store->webView();
    GtkRoot* root = page ? gtk_widget_get_root(GTK_WIDGET(page)) : nullptr;
    // No capture starts unless the page sits in a visible window; a page not yet in a window, or
    // in a hidden one, ends here without hiding anything.
    if (!root || !GTK_IS_WINDOW(root) || !gtk_widget_get_visible(GTK_WIDGET(root))) {
        log().error("Could not find key window to hide for screenshot.");
        return;
    }
    // The window is retained so it outlives the wait even if its other references go away; the
    // completion re-shows this same window.
    auto window = GObjectRef<GtkWindow>::retain(GTK_WINDOW(root));
    gtk_widget_set_visible(GTK_WIDGET(window.get()), false);

    auto delay = pasteDelay;
    capture_->capture([window, store, delay](ScreenshotCapture::Outcome outcome, const std::string& detail) {
        gtk_widget_set_visible(GTK_WIDGET(window.get()), true);
        gtk_window_present(window.get());
        bool paste = outcome == ScreenshotCapture::Outcome::captured;
        if (paste) {
            log().info("Screenshot captured to the clipboard");
        } else {
            const std::string line = std::string("Screenshot ") + ScreenshotCapture::describe(outcome) +
                                     ", nothing to paste" + (detail.empty() ? "" : ": " + detail);
            if (outcome == ScreenshotCapture::Outcome::cancelled) {
                log().info(line);
            } else {
                // The user asked for a screenshot: a failure is theirs to see, a cancel is not.
                log().error(line);
                // A reason is there to be read, and the window it shows in is only coming back:
                // it stays twice as long as a confirmation.
                if (store->toastManager) {
                    // An empty detail still gets a reason in the toast text, and the notice stays
                    // failureNoticeSeconds rather than the default length.
                    store->toastManager->show(
                        "Screenshot failed: " + (detail.empty() ? std::string("no screenshot tool answered") : detail),
                        std::nullopt, false, {}, std::nullopt, {}, failureNoticeSeconds);
                }
            }
        }
        std::weak_ptr<WebViewStore> weak = store;
        store->focusPrompt([weak, paste, delay] {
            if (!paste) return;
            // The paste waits pasteDelay after focusing, and is skipped if the page or its web
            // view is gone by then.
            MainQueue::after(delay, [weak] {
                auto current = weak.lock();
                WebKitWebView* view = current ? current->webView() : nullptr;
                if (!view) return;
                webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE);
            });
        });
    });
}

}  // namespace tavrin

/*
 * Tests for ScreenshotManager using a fake capture. The fake counts captures, records whether the
 * watched window was hidden while capturing, and answers on a later main-loop turn. start opens
 * the prompt page, puts known text on the clipboard, and points a manager with a 20 ms paste delay
 * at the fixture store. It then begins a screenshot. The checks show that only a captured area is
 * pasted, that the window comes back with the prompt focused, and that earlier clipboard text
 * never reaches the prompt or the log.
 */
#include <gtest/gtest.h>

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include "support/LogCapture.hpp"
#include "PageFixture.hpp"
#include "bridge/ScreenshotManager.hpp"
#include "core/MainQueue.hpp"
#include "storage/ToastManager.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Placed on the clipboard before each capture; it must never appear in the prompt or in any log
// line.
const char* const earlierClipboard = "earlier private clipboard text";
const char* const capturedMarker = "captured-screen-area";

// Stands in for the desktop's capture: notes whether the page's window was hidden while the
// user "selects", then answers on a later main-loop turn. A successful capture puts a marker
// text on the clipboard in place of an image.
class FakeCapture : public ScreenshotCapture {
public:
    explicit FakeCapture(Outcome outcome) : outcome_(outcome) {}
    void capture(Completion done) override {
        ++captures;
        // Read at capture time, while the manager is expected to have the page's window hidden.
        if (watched) windowHiddenDuringCapture = !gtk_widget_get_visible(watched);
        // The answer is queued rather than given inside capture, so the manager always gets its
        // completion asynchronously.
        MainQueue::async([this, done] {
            if (outcome_ == Outcome::captured) {
                gdk_clipboard_set_text(gdk_display_get_clipboard(gdk_display_get_default()), capturedMarker);
            }
            // Only a failure carries a reason, and the failure toast repeats that reason.
            done(outcome_, outcome_ == Outcome::failed ? "portal refused" : "");
        });
    }
    GtkWidget* watched = nullptr;
    int captures = 0;
    bool windowHiddenDuringCapture = false;

private:
    Outcome outcome_;
};

class ScreenshotManagerTest : public PageFixture {
protected:
    std::shared_ptr<FakeCapture> start(ScreenshotCapture::Outcome outcome) {
        open("/pagefeatures/prompt.html");
        gdk_clipboard_set_text(gdk_display_get_clipboard(gdk_display_get_default()), earlierClipboard);
        auto capture = std::make_shared<FakeCapture>(outcome);
        // The page's own window is the one whose visibility is recorded.
        capture->watched = GTK_WIDGET(window->gobj());
        manager = std::make_unique<ScreenshotManager>(capture);
        // A short paste delay keeps the waits below quick.
        manager->pasteDelay = 20ms;
        manager->webViewStore = store;
        manager->takeScreenshot();
        return capture;
    }
    std::string promptText() { return eval("document.querySelector('.ql-editor').textContent").get<std::string>(); }
    bool promptFocused() { return eval("document.activeElement === document.querySelector('.ql-editor')") == true; }

    std::unique_ptr<ScreenshotManager> manager;
};

TEST_F(ScreenshotManagerTest, CapturedAreaIsPastedIntoThePrompt) {
    auto capture = start(ScreenshotCapture::Outcome::captured);
    ASSERT_TRUE(waitFor([&] { return promptText().find(capturedMarker) != std::string::npos; }));
    EXPECT_EQ(capture->captures, 1);
    EXPECT_TRUE(capture->windowHiddenDuringCapture);
    EXPECT_TRUE(window->get_visible());
    EXPECT_TRUE(promptFocused());
    // The earlier clipboard text must not have been pasted along with the marker.
    EXPECT_EQ(promptText().find(earlierClipboard), std::string::npos);
}

TEST_F(ScreenshotManagerTest, CancelledOrFailedCapturePastesNothing) {
    for (auto outcome : {ScreenshotCapture::Outcome::cancelled, ScreenshotCapture::Outcome::failed}) {
        LogCapture::clear();
        // A fresh toast manager for each outcome, so the toast check sees only this round's
        // toasts.
        store->toastManager = std::make_shared<ToastManager>();
        auto capture = start(outcome);
        const std::string line =
            std::string("Screenshot ") + ScreenshotCapture::describe(outcome) + ", nothing to paste";
        ASSERT_TRUE(waitFor([&] { return LogCapture::contains(line); }));
        // Focus goes back to the prompt even when nothing is pasted.
        ASSERT_TRUE(waitFor([&] { return LogCapture::contains("Prompt field focused successfully"); }));
        EXPECT_TRUE(capture->windowHiddenDuringCapture);
        EXPECT_TRUE(window->get_visible());
        EXPECT_TRUE(promptFocused());
        // A failure is told in a toast with its reason; a cancel stays silent.
        std::vector<std::string> toasts;
        for (const auto& toast : store->toastManager->toasts()) toasts.push_back(toast.title);
        if (outcome == ScreenshotCapture::Outcome::failed) {
            EXPECT_EQ(toasts, std::vector<std::string>{"Screenshot failed: portal refused"});
        } else {
            EXPECT_TRUE(toasts.empty());
        }
        // Well past the paste delay: the earlier clipboard content must not arrive.
        runMainLoopFor(300ms);
        EXPECT_EQ(promptText().find(earlierClipboard), std::string::npos);
        for (const auto& logged : LogCapture::lines()) EXPECT_EQ(logged.find(earlierClipboard), std::string::npos);
        // The page is taken down by hand so the next round's start can open a new one. readyCount
        // goes back to 0, or open would see two reports at once and not wait.
        window->unset_child();
        host.reset();
        window.reset();
        readyCount = 0;
    }
}

TEST_F(ScreenshotManagerTest, WithoutAPageOrAWindowNothingHappens) {
    auto capture = std::make_shared<FakeCapture>(ScreenshotCapture::Outcome::captured);
    ScreenshotManager screenshots(capture);
    // With no store set, the manager only logs and returns.
    screenshots.takeScreenshot();
    EXPECT_TRUE(LogCapture::contains("WebViewStore not set in ScreenshotManager."));

    screenshots.webViewStore = store;  // a store whose page is not shown anywhere
    screenshots.takeScreenshot();
    EXPECT_TRUE(LogCapture::contains("Could not find key window to hide for screenshot."));
    // Neither call reached the capture.
    EXPECT_EQ(capture->captures, 0);
}

}  // namespace
}  // namespace tavrin::testing

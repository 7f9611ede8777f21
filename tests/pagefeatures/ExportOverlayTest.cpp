/*
 * Checks that `WebViewExportController` covers the page with an overlay while an export runs,
 * mirrors the exporter's progress into the store and the overlay, and removes the overlay at the
 * end. `FakeExporter` lets each test set the export's progress and decide when it ends or is
 * cancelled. The fixture shortens the controller's poll interval to 10 ms for speed and restores
 * it in `TearDown`, because the interval is shared by every controller. The factory counts how
 * often it is called and records the web view and toast manager it was given. It always returns
 * the same fake, so tests can tell whether a later export reused the exporter.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.hpp"
#include "PageFixture.hpp"
#include "bridge/WebViewExportController.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Stands in for the conversation export: the test drives its state and its end.
class FakeExporter : public ConversationExporter {
public:
    bool isExporting() const override { return exporting; }
    std::string exportProgress() const override { return progress; }
    // Records every web view the controller hands over, so a test can check which page the reused
    // exporter was last given.
    void setWebView(WebKitWebView* webView) override { pages.push_back(webView); }
    // Records the call and marks the export running. With `finishImmediately`, it ends before
    // returning, as an export that is over by the controller's first poll.
    void exportConversation(ExportFormat format, const PDFExportStyle&, bool includeImages,
                            std::function<void()> done) override {
        ++runs;
        lastFormat = format;
        lastIncludeImages = includeImages;
        exporting = true;
        finishRun = std::move(done);
        if (finishImmediately) finish();
    }
    // Returns false when nothing runs. Otherwise it counts the cancel and ends the export through
    // the same path as a normal finish.
    bool cancel() override {
        if (!exporting) return false;
        ++cancels;
        finish();
        return true;
    }
    // Ends the running export as the real one does: state cleared, then the call returns.
    void finish() {
        // State is cleared before `done` runs, so the controller sees `isExporting` false as soon
        // as it is told the export ended.
        exporting = false;
        progress.clear();
        // Moving the callback out first makes a second `finish` call nothing, and lets `done`
        // start a new export without it being overwritten.
        auto done = std::move(finishRun);
        finishRun = nullptr;
        if (done) done();
    }

    bool finishImmediately = false;
    bool exporting = false;
    std::string progress;
    int runs = 0;
    int cancels = 0;
    ExportFormat lastFormat = ExportFormat::json;
    bool lastIncludeImages = false;
    std::vector<WebKitWebView*> pages;
    std::function<void()> finishRun;
};

class ExportOverlayTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // `pollInterval()` returns a reference to a shared value, so the old value is saved here
        // and written back in `TearDown`.
        savedInterval = WebViewExportController::pollInterval();
        WebViewExportController::pollInterval() = 10ms;
        controller = std::make_unique<WebViewExportController>(
            store, [this](WebKitWebView* webView, std::shared_ptr<ToastManager> toastManager) {
                ++made;
                madeFor = webView;
                madeWithToasts = toastManager;
                // Always the same fake, so `made` counts factory calls rather than distinct
                // exporters.
                return exporter;
            });
    }
    void TearDown() override {
        WebViewExportController::pollInterval() = savedInterval;
        PageFixture::TearDown();
    }

    std::string overlayMessage() {
        // Returns the JSON text of the message's `innerHTML`, quoted, as in "\"Starting
        // export...\"", or `null` when the overlay is absent.
        return eval("(document.getElementById('tavrin-export-message') || {}).innerHTML || null").dump();
    }
    bool hasOverlay() { return eval("!!document.getElementById('tavrin-export-overlay')") == true; }

    std::shared_ptr<FakeExporter> exporter = std::make_shared<FakeExporter>();
    std::unique_ptr<WebViewExportController> controller;
    int made = 0;
    WebKitWebView* madeFor = nullptr;
    std::shared_ptr<ToastManager> madeWithToasts;
    std::chrono::milliseconds savedInterval{};
};

TEST_F(ExportOverlayTest, WithoutAPageNothingStarts) {
    // No page was opened, so the controller has no web view. It logs and refuses the export, and
    // the factory is never called.
    controller->exportConversation(ExportFormat::pdf, {}, true);
    EXPECT_TRUE(LogCapture::contains("[WebViewStore] exportConversation() called - format: pdf, includeImages: true"));
    EXPECT_TRUE(LogCapture::contains("[WebViewStore] Cannot export: WebView is nil"));
    EXPECT_FALSE(store->isExporting);
    EXPECT_EQ(made, 0);
}

TEST_F(ExportOverlayTest, CoversThePageMirrorsProgressAndUncoversAtTheEnd) {
    open("/pagefeatures/prompt.html");
    controller->exportConversation(ExportFormat::json, {}, false);
    // The exporter is made synchronously inside `exportConversation`, for the current web view and
    // the fixture's toasts.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(madeFor, webView());
    EXPECT_EQ(madeWithToasts, toasts);
    EXPECT_TRUE(LogCapture::contains("[WebViewStore] Creating new ConversationExportManager"));
    EXPECT_TRUE(store->isExporting);
    // The store shows the starting text at once, before the first poll copies the exporter's own
    // progress.
    EXPECT_EQ(store->exportProgress, "Starting export...");

    ASSERT_TRUE(waitFor([&] { return exporter->runs == 1 && hasOverlay(); }));
    EXPECT_EQ(overlayMessage(), "\"Starting export...\"");

    // Progress is shown as text, never as markup.
    exporter->progress = "Extracting messages... (~3 <b>unique</b> found)";
    // Markup in the progress text must be mirrored unchanged into the store.
    ASSERT_TRUE(waitFor([&] { return store->exportProgress == exporter->progress; }));
    ASSERT_TRUE(waitFor(
        [&] { return eval("document.getElementById('tavrin-export-message').textContent") == exporter->progress; }));
    // No `b` element exists, so the progress was set as text, not parsed as HTML.
    EXPECT_EQ(eval("document.querySelectorAll('#tavrin-export-message b').length"), 0);

    // A second export while this one runs is ignored.
    controller->exportConversation(ExportFormat::pdf, {}, true);
    // The export was refused while one runs, so no second exporter was made.
    EXPECT_TRUE(LogCapture::contains("Export already in progress"));
    EXPECT_EQ(made, 1);

    exporter->finish();
    ASSERT_TRUE(waitFor([&] { return !store->isExporting && !hasOverlay(); }));
    EXPECT_EQ(store->exportProgress, "");
    EXPECT_EQ(exporter->runs, 1);
    EXPECT_TRUE(LogCapture::contains("[WebViewStore] Export overlay removed successfully"));
    // The final poll copies the cleared state: not exporting, with empty progress.
    EXPECT_TRUE(
        LogCapture::contains("[WebViewStore] Polling loop ended. Final update - isExporting: false, progress: ''"));
}

TEST_F(ExportOverlayTest, LaterExportsReuseTheExporterOnTheCurrentPage) {
    open("/pagefeatures/prompt.html");
    controller->exportConversation(ExportFormat::json, {}, false);
    ASSERT_TRUE(waitFor([&] { return exporter->runs == 1; }));
    exporter->finish();
    ASSERT_TRUE(waitFor([&] { return !controller->isRunning() && !store->isExporting; }));

    // The page is rebuilt (as after a window-mode change): a new web view for the same store.
    window->unset_child();
    // Tearing down host and window and then reopening gives a new web view that reports to the
    // same store.
    host.reset();
    readyCount = 0;
    window.reset();
    open("/pagefeatures/prompt.html");
    LogCapture::clear();
    controller->exportConversation(ExportFormat::pdf, {}, true);
    ASSERT_TRUE(waitFor([&] { return exporter->runs == 2; }));
    // Still one factory call: the existing exporter was reused and given the new web view through
    // `setWebView`.
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(LogCapture::contains("Creating new ConversationExportManager"));
    ASSERT_FALSE(exporter->pages.empty());
    EXPECT_EQ(exporter->pages.back(), webView());
    EXPECT_EQ(exporter->lastFormat, ExportFormat::pdf);
    EXPECT_TRUE(exporter->lastIncludeImages);
    exporter->finish();
    ASSERT_TRUE(waitFor([&] { return !controller->isRunning(); }));
}

TEST_F(ExportOverlayTest, CancelEndsTheExportAndUncoversThePageAlsoBeforeItHasStarted) {
    open("/pagefeatures/prompt.html");
    EXPECT_FALSE(controller->cancel());  // nothing runs

    // At once, before the export has started: it starts and ends at once.
    controller->exportConversation(ExportFormat::json, {}, false);
    // Cancelling right after the start request still returns true, and the fake's single run ends
    // through cancel.
    EXPECT_TRUE(controller->cancel());
    ASSERT_TRUE(waitFor([&] { return !controller->isRunning() && !store->isExporting && !hasOverlay(); }));
    EXPECT_EQ(exporter->runs, 1);
    EXPECT_EQ(exporter->cancels, 1);

    // While it runs.
    controller->exportConversation(ExportFormat::pdf, {}, true);
    ASSERT_TRUE(waitFor([&] { return exporter->runs == 2 && hasOverlay(); }));
    EXPECT_TRUE(controller->cancel());
    ASSERT_TRUE(waitFor([&] { return !controller->isRunning() && !store->isExporting && !hasOverlay(); }));
    EXPECT_EQ(exporter->cancels, 2);
    // Once the export has ended, there is nothing left to cancel.
    EXPECT_FALSE(controller->cancel());
}

TEST_F(ExportOverlayTest, AnExportAlreadyOverAtTheFirstPollCopiesItsStateOnce) {
    open("/pagefeatures/prompt.html");
    // The fake ends inside `exportConversation`, so the export is already over when the first poll
    // looks.
    exporter->finishImmediately = true;
    controller->exportConversation(ExportFormat::json, {}, false);
    ASSERT_TRUE(
        waitFor([&] { return LogCapture::contains("observeExportState() completed - Store isExporting: false"); }));
    EXPECT_FALSE(store->isExporting);
    // No "Poll #" line was logged and exactly one loop end was, so the state was copied once
    // without looping.
    EXPECT_FALSE(LogCapture::contains("[WebViewStore] Poll #"));
    EXPECT_EQ(LogCapture::count("Polling loop ended"), 1);
    ASSERT_TRUE(waitFor([&] { return !hasOverlay(); }));
}

}  // namespace
}  // namespace tavrin::testing

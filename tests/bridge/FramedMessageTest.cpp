/*
 * Tests that messages posted from a frame of another origin inside the fixture page are refused
 * and logged, and that a flood of them cannot flood the log. Each test opens a PageHarness on
 * "/framed.html", waits for the input listener, clears the captured log and points the page's
 * iframe at a child fixture. It then waits until the child has reported through
 * window.__fixture.frame. flushMessages makes sure every posted message has been handled before
 * the counts are read from LogCapture.
 */
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <filesystem>

#include "PageHarness.hpp"
#include "core/AppDirectories.hpp"
#include "core/DiagnosticLogWriter.hpp"
#include "core/Logger.hpp"
#include "core/UserDefaults.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {
namespace {

TEST(FramedMessageTest, MessagesFromAFrameOfAnotherOriginAreDroppedAndLogged) {
    PageHarness page("/framed.html");
    ASSERT_TRUE(page.waitForListener());
    GdkClipboard* clipboard = gdk_display_get_clipboard(gtk_widget_get_display(GTK_WIDGET(page.host->webView())));
    // Known text goes on the clipboard before the frame loads; the last check confirms that no
    // image format appeared on it afterwards.
    gdk_clipboard_set_text(clipboard, "kept");
    LogCapture::clear();
    // Setting a new src loads the child fixture after the log was cleared, so only its messages
    // are counted.
    page.run("document.querySelector('iframe').src = '/framed-child.html?again'; true");
    ASSERT_TRUE(runMainLoopUntil([&] { return !page.eval("window.__fixture.frame").is_null(); },
                                 std::chrono::seconds(30)));
    const auto report = page.eval("window.__fixture.frame");
    ASSERT_EQ(report["handlers"], true) << "the frame should see the message handlers";
    EXPECT_EQ(report["posted"], 5);
    EXPECT_EQ(report["channelBlocked"], true);

    ASSERT_TRUE(page.flushMessages());
    // Waits for at least the 5 refusals, one per posted message; the next line then rules out any
    // extra ones.
    EXPECT_TRUE(runMainLoopUntil([] { return LogCapture::count("not sent by Tavrin's own page scripts") >= 5; }));
    EXPECT_EQ(LogCapture::count("not sent by Tavrin's own page scripts"), 5);
    EXPECT_EQ(page.sidebarToggles, 0);
    EXPECT_TRUE(page.input->keys.empty());
    // flushMessages removes its own marker, so any input left would be a marker too, and none of
    // the frame's inputs came through.
    for (const auto& input : page.input->inputs) EXPECT_EQ(input.fullText, "__flush__");
    EXPECT_FALSE(gdk_content_formats_contain_gtype(gdk_clipboard_get_formats(clipboard), GDK_TYPE_TEXTURE));
}

// A frame inside the page cannot flood the log: every forged message is still refused, and the
// refusals, one line repeated, reach the system log (stderr, the journal) and the diagnostic
// file a few times only, then once more with their count when the program ends.
TEST(FramedMessageTest, AFloodOfForgedMessagesCannotFloodTheLog) {
    PageHarness page("/framed.html");
    ASSERT_TRUE(page.waitForListener());
    UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
    const int flood = 40000;
    const std::string refusal = "not sent by Tavrin's own page scripts";
    LogCapture::clear();
    // The earlier report is cleared first, so the wait below sees only the flood frame's report.
    page.run("window.__fixture.frame = null; document.querySelector('iframe').src = '/framed-flood.html?n=" +
             std::to_string(flood) + "'; true");
    ASSERT_TRUE(runMainLoopUntil([&] { return !page.eval("window.__fixture.frame").is_null(); },
                                 std::chrono::seconds(60)));
    EXPECT_EQ(page.eval("window.__fixture.frame")["posted"], flood);
    ASSERT_TRUE(page.flushMessages());
    EXPECT_EQ(page.sidebarToggles, 0);
    // Only 20 of the 40000 refusals reach the log while the flood runs; the rest are held as a
    // count.
    EXPECT_EQ(LogCapture::count(refusal), 20);

    Logger::writeHeldCounts();
    // The held count comes out as one summary line, here "repeated 39980 more times" (40000 − 20).
    // That line also contains the refusal text, which raises the total to 21.
    EXPECT_EQ(LogCapture::count("repeated " + std::to_string(flood - 20) + " more times"), 1);
    EXPECT_EQ(LogCapture::count(refusal), 21);
    DiagnosticLogWriter::shared().flush();
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(AppDirectories::logsDirectory()))
        bytes += entry.file_size();
    // All files in the logs directory together must stay under 64 KiB after 40000 refusals.
    EXPECT_LT(bytes, 64u * 1024u);
    UserDefaults::standard().setBool("diagnosticLoggingEnabled", false);
}

}  // namespace
}  // namespace tavrin::testing

#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include "PageHarness.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {
namespace {

TEST(FramedMessageTest, MessagesFromAFrameOfAnotherOriginAreDroppedAndLogged) {
    PageHarness page("/framed.html");
    ASSERT_TRUE(page.waitForListener());
    GdkClipboard* clipboard = gdk_display_get_clipboard(gtk_widget_get_display(GTK_WIDGET(page.host->webView())));
    gdk_clipboard_set_text(clipboard, "kept");
    LogCapture::clear();
    page.run("document.querySelector('iframe').src = '/framed-child.html?again'; true");
    ASSERT_TRUE(runMainLoopUntil([&] { return !page.eval("window.__fixture.frame").is_null(); },
                                 std::chrono::seconds(30)));
    const auto report = page.eval("window.__fixture.frame");
    ASSERT_EQ(report["handlers"], true) << "the frame should see the message handlers";
    EXPECT_EQ(report["posted"], 5);
    EXPECT_EQ(report["channelBlocked"], true);

    ASSERT_TRUE(page.flushMessages());
    EXPECT_TRUE(runMainLoopUntil([] { return LogCapture::count("not sent by Tavrin's own page scripts") >= 5; }));
    EXPECT_EQ(LogCapture::count("not sent by Tavrin's own page scripts"), 5);
    EXPECT_EQ(page.sidebarToggles, 0);
    EXPECT_TRUE(page.input->keys.empty());
    for (const auto& input : page.input->inputs) EXPECT_EQ(input.fullText, "__flush__");
    EXPECT_FALSE(gdk_content_formats_contain_gtype(gdk_clipboard_get_formats(clipboard), GDK_TYPE_TEXTURE));
}

}  // namespace
}  // namespace tavrin::testing

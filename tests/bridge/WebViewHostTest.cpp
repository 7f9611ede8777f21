/*
 * Drives a WebViewHost through a PageHarness that shows fixture pages from a local server. The
 * tests read page state back with eval and run, and drain posted messages with flushMessages
 * before looking at what the handlers recorded (inputs, keys, sidebar toggles, links opened in the
 * browser). Many outcomes arrive asynchronously, so tests spin the main loop until a count changes
 * or LogCapture holds an expected line. The tests cover readiness on creation and on loads,
 * routing of posted messages, the origin check, links leaving the origin, the banner setting, and
 * downloads.
 */
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include "support/LogCapture.hpp"
#include "PageHarness.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"
#include "support/MainLoop.hpp"
#include "support/XSession.hpp"

namespace tavrin::testing {
namespace {

using json = nlohmann::json;

// The page's editable prompt; the injected listeners are expected to hang on this element.
const std::string field = "document.querySelector('.ql-editor[contenteditable=\"true\"]')";

std::string post(const std::string& handler, const json& body) {
    // The script ends with true so its evaluation yields a plain value rather than whatever the
    // post call returns.
    return "window.__tavrinPostMessage('" + handler + "', " + body.dump() + "); true";
}

// Reloading must neither add a second sidebar button nor stack listeners, so one input and one
// Enter must each arrive exactly once.
TEST(WebViewHostTest, ReadyAfterCreationAndEveryLoadWithOneButtonAndOneListenerPair) {
    PageHarness page;
    // Once at creation, once for the first load.
    EXPECT_EQ(page.readyCount, 2);
    ASSERT_TRUE(page.waitForListener(1));
    // Each reload adds one to readyCount: 2 becomes 3, then 4.
    for (int reload = 1; reload <= 2; ++reload) {
        webkit_web_view_reload(page.host->webView());
        // The count read before the reload is passed in, so the wait ends only once a newer ready
        // has been seen.
        ASSERT_TRUE(page.waitForReady(page.readyCount));
        // The expected listener install count climbs by one per load: 2 after the first reload, 3
        // after the second.
        ASSERT_TRUE(page.waitForListener(1 + reload));
    }
    EXPECT_EQ(page.readyCount, 4);
    // The button may be injected a little after the ready, so this polls rather than checking
    // once.
    ASSERT_TRUE(
        runMainLoopUntil([&] { return page.eval("document.querySelectorAll('#tavrin-sidebar-btn').length") == 1; }));
    page.eval("(function(){ const f = " + field +
              "; f.dispatchEvent(new InputEvent('input', {data: 'x'})); "
              "f.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'})); return true; })()");
    ASSERT_TRUE(page.flushMessages());
    EXPECT_EQ(page.input->inputs.size(), 1u);
    EXPECT_EQ(page.input->keys.size(), 1u);
}

TEST(WebViewHostTest, UpdateReloadsOnlyWhenTheAddressChanges) {
    PageHarness page;
    WebView description;
    description.url = FixtureServer::url("/");
    page.host->update(description);  // the first update only remembers the address

    // The page moves on by itself; the same address does not bring it back.
    page.eval("document.getElementById('internal-link').click(); true");
    ASSERT_TRUE(page.waitForReady(page.readyCount));
    EXPECT_EQ(page.uri(), FixtureServer::url("/app/fedcba9876543210"));
    // The address given is unchanged from the last update, so the host must not pull the page back
    // to it, even though the page now shows another address.
    page.host->update(description);
    // The wait gives an unwanted reload time to happen before the address is checked again.
    runMainLoopFor(std::chrono::milliseconds(300));
    EXPECT_EQ(page.uri(), FixtureServer::url("/app/fedcba9876543210"));

    // Only a different address makes update load it.
    description.url = FixtureServer::url("/gems/view");
    page.host->update(description);
    ASSERT_TRUE(page.waitForReady(page.readyCount));
    EXPECT_EQ(page.uri(), FixtureServer::url("/gems/view"));
}

TEST(WebViewHostTest, MessagesReachTheirHandlers) {
    PageHarness page;
    // With showing false, the key below must not reach the input handler, while plain inputs still
    // do.
    page.input->showing = false;
    page.run(
        post("inputLogger", {{"type", "keydown"}, {"key", "ArrowDown"}, {"fullText", "/x"}, {"cursorPosition", 2}}));
    page.run(post("inputLogger", {{"fullText", "/x"}, {"cursorPosition", 2}, {"char", "x"}}));
    // The reload action and the action sent as an array add no sidebar toggle; only the last
    // message does, giving exactly one.
    page.run(post("tavrinAction", {{"action", "reload"}}));
    page.run(post("tavrinAction", json::array({"toggleSidebar"})));
    page.run(post("tavrinAction", {{"action", "toggleSidebar"}}));
    ASSERT_TRUE(page.flushMessages());
    // A key while no suggestions show goes nowhere; an input without a type is an input.
    EXPECT_TRUE(page.input->keys.empty());
    ASSERT_EQ(page.input->inputs.size(), 1u);
    EXPECT_EQ(page.input->inputs[0].fullText, "/x");
    EXPECT_EQ(page.input->inputs[0].cursorPosition, 2);
    EXPECT_EQ(page.sidebarToggles, 1);
    // What was typed stays out of the log.
    for (const auto& line : LogCapture::lines()) EXPECT_EQ(line.find("/x"), std::string::npos) << line;
}

TEST(WebViewHostTest, MessagesFromPagesOffTheGeminiOriginAreDropped) {
    PageHarness page;
    // HTML loaded with no base URI leaves the page at about:blank, off the origin the handlers
    // accept.
    webkit_web_view_load_html(page.host->webView(), "<p>elsewhere</p>", nullptr);
    ASSERT_TRUE(page.waitForReady(page.readyCount));
    ASSERT_EQ(page.uri(), "about:blank");
    LogCapture::clear();
    page.run(post("tavrinAction", {{"action", "toggleSidebar"}}));
    page.run(post("inputLogger", {{"type", "input"}, {"fullText", "/"}, {"cursorPosition", 1}}));
    // Each of the two dropped messages logs the origin refusal once, so the wait ends at exactly
    // two.
    ASSERT_TRUE(runMainLoopUntil([] { return LogCapture::count("the page is not on the Gemini origin") == 2; }));
    EXPECT_EQ(page.sidebarToggles, 0);
    EXPECT_TRUE(page.input->inputs.empty());
}

// Clicks the page's element `selector` with the pointer, as a user does (xdotool on the page's
// window, titled `title`).
bool clickElement(PageHarness& page, const std::string& title, const std::string& selector) {
    // The element's centre in page coordinates comes from getBoundingClientRect, halving its width
    // and height.
    const auto rect = page.eval("(function(){ const r = document.querySelector('" + selector +
                                "').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()");
    auto* view = GTK_WIDGET(page.host->webView());
    graphene_point_t inWindow;
    const graphene_point_t origin = GRAPHENE_POINT_INIT(static_cast<float>(rect[0].get<double>()),
                                                        static_cast<float>(rect[1].get<double>()));
    // The point is moved from the web view into its native widget's coordinates; if that fails
    // there is nothing to click.
    if (!gtk_widget_compute_point(view, GTK_WIDGET(gtk_widget_get_native(view)), &origin, &inWindow)) return false;
    double surfaceX = 0, surfaceY = 0;
    // The surface transform is added so the point is relative to the X window rather than the
    // native widget.
    gtk_native_get_surface_transform(gtk_widget_get_native(view), &surfaceX, &surfaceY);
    std::vector<std::string> windows;
    // The title is anchored at both ends; the window may appear late, so the lookup is retried on
    // the main loop.
    if (!runMainLoopUntil([&] { return !(windows = windowsNamed("^" + title + "$")).empty(); })) return false;
    // --sync waits for the pointer to arrive before button 1 is clicked.
    runCommand({"xdotool", "mousemove", "--sync", "--window", windows.front(),
                std::to_string(static_cast<int>(inWindow.x + surfaceX)),
                std::to_string(static_cast<int>(inWindow.y + surfaceY)), "click", "1"});
    return true;
}

// Only what the user follows leaves for the browser: a clicked link does; the page's own
// script (a scripted click, a move of location to another origin) never starts it.
TEST(WebViewHostTest, LinksTheUserFollowsOffTheGeminiOriginOpenInTheBrowserAndScriptsNever) {
    PageHarness page("/leaving.html");
    page.window.set_title("Links off the origin");
    // The page tries to leave on its own at least twice on load; each attempt is logged and
    // refused because no user gesture came with it.
    ASSERT_TRUE(runMainLoopUntil([] {
        return LogCapture::count("[WebView] Not opening in the browser: the page asked without the user") >= 2;
    }));
    EXPECT_TRUE(page.openedInBrowser.empty());
    EXPECT_EQ(page.uri(), FixtureServer::url("/leaving.html"));

    // The user's clicks on the links go to the browser.
    ASSERT_TRUE(clickElement(page, "Links off the origin", "#external-link"));
    ASSERT_TRUE(runMainLoopUntil([&] { return page.openedInBrowser.size() == 1; }));
    ASSERT_TRUE(clickElement(page, "Links off the origin", "#blank-link"));
    ASSERT_TRUE(runMainLoopUntil([&] { return page.openedInBrowser.size() == 2; }));
    // Both the plain off-origin link and the one that opens a new tab go to the browser, in the
    // order clicked.
    EXPECT_EQ(page.openedInBrowser,
              (std::vector<std::string>{"https://example.com/elsewhere", "https://example.com/new-tab"}));
    EXPECT_EQ(page.uri(), FixtureServer::url("/leaving.html"));
    // readyCount still at 2 shows that neither click started a load in the view.
    EXPECT_EQ(page.readyCount, 2);
}

TEST(WebViewHostTest, MalformedClipboardMessagesWriteNothing) {
    PageHarness page;
    GdkClipboard* clipboard = gdk_display_get_clipboard(gtk_widget_get_display(GTK_WIDGET(page.host->webView())));
    // The text kept on the clipboard shows that each refused message left the clipboard untouched.
    gdk_clipboard_set_text(clipboard, "kept");
    struct Case {
        json body;
        const char* log;
    };
    const Case cases[] = {
        {{{"type", "text"}, {"data", "data:image/png;base64,AAAA"}}, "[WebView:Clipboard] Invalid message format"},
        {{{"type", "image"}, {"data", "no comma here"}}, "[WebView:Clipboard] Invalid data URL format"},
        {{{"type", "image"}, {"data", "data:text/html;base64,PGI+"}}, "[WebView:Clipboard] Invalid data URL format"},
        {{{"type", "image"}, {"data", "data:image/png;base64,iVBO\nRw0K"}},
         "[WebView:Clipboard] Failed to decode image data"},
        {{{"type", "image"}, {"data", "data:image/png;base64,AAAAAAAA"}},
         "[WebView:Clipboard] Failed to decode image data"},
    };
    for (const auto& c : cases) {
        LogCapture::clear();
        page.run(post("clipboardWrite", c.body));
        ASSERT_TRUE(runMainLoopUntil([&] { return LogCapture::contains(c.log); })) << c.body.dump();
        // The string format from the text set earlier must remain, and no texture may have been
        // added.
        EXPECT_TRUE(gdk_content_formats_contain_gtype(gdk_clipboard_get_formats(clipboard), G_TYPE_STRING));
        EXPECT_FALSE(gdk_content_formats_contain_gtype(gdk_clipboard_get_formats(clipboard), GDK_TYPE_TEXTURE));
    }
}

TEST(WebViewHostTest, BannerRemovalFollowsTheSetting) {
    auto bannerCount = [](PageHarness& page) {
        return page.eval(
            "document.querySelectorAll('.adv-upsell, .g1-upsell-container, g1-dynamic-upsell-button').length");
    };
    {
        // Off at the end of the load: the page keeps its banners; switching it on removes them at once.
        PageHarness page;
        ASSERT_TRUE(page.waitForListener());
        // The wait gives any removal that runs after the load time to act, so banners still
        // present mean the setting was honoured.
        runMainLoopFor(std::chrono::milliseconds(200));
        EXPECT_GT(bannerCount(page), 0);
        UserDefaults::standard().setBool("hideUltraUpsell", true);
        // The notification alone makes the open page apply the new setting, without a reload.
        NotificationCenter::defaultCenter().post(notifications::hideUltraUpsellDidChange);
        ASSERT_TRUE(runMainLoopUntil([&] { return bannerCount(page) == 0; }));
    }
    {
        // On at the end of the load: removed after it.
        PageHarness page;
        // The setting is turned on before the reload, so the removal that follows the load finds
        // all four fixture banners.
        UserDefaults::standard().setBool("hideUltraUpsell", true);
        webkit_web_view_reload(page.host->webView());
        ASSERT_TRUE(page.waitForReady(page.readyCount));
        ASSERT_TRUE(
            runMainLoopUntil([] { return LogCapture::contains("[WebView] Removed 4 Ultra upsell element(s)"); }));
        EXPECT_EQ(bannerCount(page), 0);
    }
}

}  // namespace
}  // namespace tavrin::testing

namespace tavrin::testing {
namespace {

TEST(WebViewHostTest, DownloadsGoWhereTheUserChooses) {
    PageHarness page;
    // The binary type makes a navigation to this path a download rather than a page load.
    page.server.addPage("/export.bin", "payload", "application/octet-stream");
    for (bool save : {true, false}) {
        const auto target = page.xdg.root() / (save ? "saved.bin" : "cancelled.bin");
        std::string suggested;
        // The chooser is replaced so the test answers in place of the user: a path to save, or
        // nullopt to cancel.
        page.host->coordinator().chooseDownloadDestination = [&](const std::string& name, GtkWindow*,
                                                                 std::function<void(std::optional<std::string>)> done) {
            suggested = name;
            // done is called synchronously, so the download goes on as soon as the chooser is
            // asked.
            done(save ? std::optional<std::string>(target.string()) : std::nullopt);
        };
        LogCapture::clear();
        page.eval("location.href = '/export.bin'; true");
        const char* outcome =
            save ? "[WebView] Download completed successfully" : "[WebView] Download cancelled by user";
        ASSERT_TRUE(runMainLoopUntil([&] { return LogCapture::contains(outcome); })) << outcome;
        // The suggested name is the last segment of the download's path.
        EXPECT_EQ(suggested, "export.bin");
        EXPECT_EQ(std::filesystem::exists(target), save);
        // A download, saved or cancelled, leaves the page at its address.
        EXPECT_EQ(page.uri(), FixtureServer::url("/"));
    }
}

}  // namespace
}  // namespace tavrin::testing

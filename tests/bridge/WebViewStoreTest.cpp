/*
 * Drives WebViewStore against a live page loaded by PageHarness, then reads the page back through
 * JavaScript. Insert and replace get the hostile texts and are checked for literal arrival, with
 * no new elements and no script run. Other tests cover offsets past the text, calls with no web
 * view, the bounded retry of listener attachment, page button clicks and the window observer.
 * Every store call finishes on a later main-loop turn, so each is followed by runMainLoopUntil or
 * runMainLoopFor before the page is read. LogCapture is cleared before messages are counted, so
 * earlier runs are not counted.
 */
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include "support/LogCapture.hpp"
#include "PageHarness.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {
namespace {

using json = nlohmann::json;

// This is concatenated into scripts as a JavaScript expression, so its inner double quotes must
// stay escaped for C++ and valid for JavaScript.
const std::string field = "document.querySelector('.ql-editor[contenteditable=\"true\"]')";
// The field's lines (one per paragraph) and whether the page ran anything it was handed.
const std::string fieldState =
    "(function(){ const f = " + field +
    "; return { lines: Array.from(f.children).map(p => p.textContent),"
    " elements: f.querySelectorAll('img, script, b').length, pwned: window.__pwned === 1 }; })()";

// Texts that must arrive literally: template and string syntax, markup, and every line end.
struct Hostile {
    // Handed unchanged to insertPrompt and replaceText.
    std::string text;
    // The expected textContent of each paragraph. Any line-end style (CRLF, CR or LF) splits a
    // paragraph, and an empty line keeps an empty paragraph, as the last entry shows.
    std::vector<std::string> lines;
};
const Hostile hostileTexts[] = {
    {"${alert(1)}${window.__pwned=1}", {"${alert(1)}${window.__pwned=1}"}},
    {"<img src=x onerror=\"window.__pwned=1\"><b>bold</b>", {"<img src=x onerror=\"window.__pwned=1\"><b>bold</b>"}},
    {"it's \"quoted\" `tick` \\n \\' \\\\", {"it's \"quoted\" `tick` \\n \\' \\\\"}},
    {"`); window.__pwned=1; (`", {"`); window.__pwned=1; (`"}},
    {"one\r\ntwo\rthree\nfour", {"one", "two", "three", "four"}},
    {"caf\u00e9 \U0001F600\n\nend", {"caf\u00e9 \U0001F600", "", "end"}},
};

TEST(WebViewStoreTest, InsertPromptPutsTextLiterallyOneParagraphPerLine) {
    PageHarness page;
    // All texts go into the same page without a reset, yet each must leave exactly its own lines.
    // So insertPrompt is expected to replace the field's whole content rather than append to it.
    for (const auto& hostile : hostileTexts) {
        bool done = false;
        page.store->insertPrompt(hostile.text, [&] { done = true; });
        // ASSERT ends the test if the completion never comes, rather than reading a half-written
        // field.
        ASSERT_TRUE(runMainLoopUntil([&] { return done; }));
        auto state = page.eval(fieldState);
        EXPECT_EQ(state["lines"], json(hostile.lines)) << hostile.text;
        EXPECT_EQ(state["elements"], 0) << hostile.text;
        EXPECT_EQ(state["pwned"], false) << hostile.text;
    }
    // The caret ends up at the end of the text, in the focused field.
    EXPECT_EQ(page.eval("document.activeElement === " + field), true);
    // Builds a range from the field's start to the selection's end. Its text equals the whole
    // field only when the caret sits after the last character, and collapsed rules out a selection
    // that spans text.
    EXPECT_EQ(page.eval("(function(){ const r = getSelection().getRangeAt(0); const b = r.cloneRange();"
                        " b.selectNodeContents(" +
                        field +
                        "); b.setEnd(r.endContainer, r.endOffset);"
                        " return r.collapsed && b.toString() === " +
                        field + ".textContent; })()"),
              true);
}

TEST(WebViewStoreTest, ReplaceTextReplacesTheTypedRangeLiterally) {
    PageHarness page;
    for (const auto& hostile : hostileTexts) {
        // The field is reset for each text, so every replacement starts from the same two
        // paragraphs.
        page.eval(field + ".innerHTML = '<p>first</p><p>say /pro now</p>'");
        bool done = false;
        // "first" is 5 units; "/pro" spans 9..13.
        page.store->replaceText(9, 13, hostile.text, [&] { done = true; });
        ASSERT_TRUE(runMainLoopUntil([&] { return done; }));
        // Paragraph boundaries count as nothing in the field's text.
        std::string expected = "firstsay ";
        for (const auto& line : hostile.lines) expected += line;
        expected += " now";
        EXPECT_EQ(page.eval(field + ".textContent"), expected) << hostile.text;
        EXPECT_EQ(page.eval(fieldState)["elements"], 0) << hostile.text;
        EXPECT_EQ(page.eval(fieldState)["pwned"], false) << hostile.text;
    }
}

TEST(WebViewStoreTest, ReplaceTextOffsetsAtNodeBoundariesAndBeyondTheText) {
    PageHarness page;
    page.eval(field + ".innerHTML = '<p>abc</p><p>def</p>'");
    bool done = false;
    // A start equal to the first node's length starts at that node's end.
    page.store->replaceText(3, 4, "X", [&] { done = true; });
    ASSERT_TRUE(runMainLoopUntil([&] { return done; }));
    // Range 3..4 covers only the "d" of the second paragraph, so "X" takes its place and "ef"
    // remains.
    EXPECT_EQ(page.eval(field + ".textContent"), "abcXef");

    LogCapture::clear();
    done = false;
    // Offsets 40..41 lie past the field's 6 units of text. The field must stay unchanged and no
    // success is logged, yet the completion must still fire, since the loop waits on it.
    page.store->replaceText(40, 41, "Y", [&] { done = true; });
    ASSERT_TRUE(runMainLoopUntil([&] { return done; }));
    EXPECT_EQ(page.eval(field + ".textContent"), "abcXef");
    EXPECT_FALSE(LogCapture::contains("Text replaced successfully"));
}

// With no web view, focusPrompt still calls its completion exactly once and logs the lost
// reference. insertPrompt and replaceText never call theirs, which is why the loop runs for a
// fixed 100 ms rather than waiting on a flag.
TEST(WebViewStoreTest, OperationsWithoutAWebView) {
    auto store = WebViewStore::create();
    LogCapture::clear();
    int focusCompletions = 0;
    bool inserted = false;
    bool replaced = false;
    store->focusPrompt([&] { ++focusCompletions; });
    store->insertPrompt("text", [&] { inserted = true; });
    store->replaceText(0, 1, "text", [&] { replaced = true; });
    runMainLoopFor(std::chrono::milliseconds(100));
    EXPECT_EQ(focusCompletions, 1);
    EXPECT_FALSE(inserted);
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(LogCapture::contains("Cannot focus prompt: WebView is nil - Reference lost"));
    // Without a web view, no listener reattachment is started.
    EXPECT_FALSE(LogCapture::contains("Reattaching input listener"));
}

TEST(WebViewStoreTest, FocusPromptMakesFourAttachmentAttemptsAtMost) {
    PageHarness page("/bare.html");
    // Let the runs that the window's activation may have started finish first.
    ASSERT_TRUE(runMainLoopUntil([] {
        // Waits until every run already started has ended, either failing after four attempts or
        // succeeding. The counts below then see only the run this test starts.
        return LogCapture::count("(attempt 1/4)") ==
               LogCapture::count("after 4 attempts") + LogCapture::count("reattached successfully");
    }));
    LogCapture::clear();
    page.eval("window.__fixture.promptLookups = 0");
    bool done = false;
    page.store->focusPrompt([&] { done = true; });
    ASSERT_TRUE(runMainLoopUntil(
        [] { return LogCapture::contains("[WebViewStore] Failed to reattach input listener after 4 attempts"); }));
    // focusPrompt's completion must already have fired by the time the final failure is logged.
    EXPECT_TRUE(done);
    for (int attempt = 1; attempt <= 4; ++attempt) {
        EXPECT_EQ(LogCapture::count("Reattaching input listener (attempt " + std::to_string(attempt) + "/4)"), 1);
    }
    // Three retries fall between four attempts.
    EXPECT_EQ(LogCapture::count("Retrying input listener attachment..."), 3);
    // The focus script and four listener runs looked for the field; nothing more runs later.
    runMainLoopFor(std::chrono::milliseconds(200));
    EXPECT_EQ(page.eval("window.__fixture.promptLookups"), 5);

    // Once the field is there, the first attempt attaches.
    webkit_web_view_load_uri(page.host->webView(), FixtureServer::url("/").c_str());
    ASSERT_TRUE(page.waitForReady(page.readyCount));
    LogCapture::clear();
    page.store->focusPrompt();
    ASSERT_TRUE(runMainLoopUntil([] { return LogCapture::contains("Input listener reattached successfully"); }));
    EXPECT_EQ(LogCapture::count("Reattaching input listener (attempt"), 1);
    EXPECT_TRUE(LogCapture::contains("Prompt field focused successfully"));
    // After loading "/" the field exists, so a single attempt attaches and the field takes
    // document focus.
    EXPECT_EQ(page.eval("document.activeElement === " + field), true);
    // The web view took the keyboard focus, and told its host.
    EXPECT_GT(page.focusRequests, 0);
}

TEST(WebViewStoreTest, PageButtonsAreClicked) {
    PageHarness page;
    // Both calls click buttons on the page; the fixture counts the clicks, and each must land
    // exactly once.
    page.store->toggleSideMenu();
    page.store->toggleFullscreen();
    ASSERT_TRUE(runMainLoopUntil([&] {
        return page.eval("window.__fixture.sideNavToggles") == 1 && page.eval("window.__fixture.fullscreenClicks") == 1;
    }));
    EXPECT_TRUE(runMainLoopUntil([] { return LogCapture::contains("Fullscreen toggled successfully"); }));
}

TEST(WebViewStoreTest, WindowObserverIsSetUpOnce) {
    PageHarness page;
    LogCapture::clear();
    // The harness has already set up the observer, so a second call only logs that it exists.
    page.store->setupWindowObserver();
    EXPECT_TRUE(LogCapture::contains("[WebViewStore] Window observer already set up"));
}

TEST(WebViewStoreTest, WindowObserverFollowsTheStoresNewPageIntoItsWindow) {
    PageHarness page;
    // The presentation is rebuilt around the same store with a new page in another window.
    WebView description;
    description.url = FixtureServer::url("/");
    // The second host shares page.store, so activating the other window must make that store
    // reattach its listener on the new page.
    description.store = page.store;
    WebViewHost second(std::move(description));
    Gtk::Window other;
    other.set_default_size(400, 300);
    other.set_child(second.widget());
    LogCapture::clear();
    const std::string reattached = "[WebViewStore] Window became key - reattaching input listener";
    EXPECT_TRUE(runMainLoopUntil(
        [&] {
            // present() is repeated on each poll until the window reports itself active.
            if (!other.is_active()) other.present();
            return LogCapture::contains(reattached);
        },
        std::chrono::seconds(30)));
    other.unset_child();
    other.hide();
}

}  // namespace
}  // namespace tavrin::testing

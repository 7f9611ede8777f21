#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "support/LogCapture.hpp"
#include "PageHarness.hpp"
#include "bridge/PageScripts.hpp"
#include "bridge/PromptTypeAheadPage.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

const std::string field = "document.querySelector('.ql-editor[contenteditable=\"true\"]')";

std::string script(std::string_view text) { return std::string(text); }

// Sets the field's markup, puts the caret at (path to a text node, offset) and fires an input.
std::string typeInto(const std::string& html, const std::string& nodeExpression, int offset) {
    return "(function(){ const f = " + field + "; f.innerHTML = " + json(html).dump() +
           ";"
           " const node = " +
           nodeExpression + "; const r = document.createRange(); r.setStart(node, " + std::to_string(offset) +
           "); r.collapse(true); const s = window.getSelection(); s.removeAllRanges();"
           " s.addRange(r); f.dispatchEvent(new InputEvent('input', {data: 'x', bubbles: true})); return true; })()";
}

std::string pressKey(const std::string& key) {
    return "(function(){ const f = " + field +
           "; return f.dispatchEvent(new KeyboardEvent('keydown', {key: " + json(key).dump() +
           ", bubbles: true, cancelable: true})); })()";
}

TEST(PageScriptsTest, InputListenerRunTwiceKeepsOnePairOfListeners) {
    PageHarness page;
    ASSERT_TRUE(page.waitForListener());
    EXPECT_EQ(page.eval(script(PageScripts::inputListenerScript)), true);
    EXPECT_EQ(page.eval(script(PageScripts::inputListenerScript)), true);

    page.eval(typeInto("<p>a</p>", "f.firstChild.firstChild", 1));
    page.eval(pressKey("Escape"));
    ASSERT_TRUE(page.flushMessages());
    EXPECT_EQ(page.input->inputs.size(), 1u);
    EXPECT_EQ(page.input->keys.size(), 1u);
}

TEST(PageScriptsTest, CaretOffsetCountsUtf16UnitsAndLineStartFollowsBlocks) {
    PageHarness page;
    ASSERT_TRUE(page.waitForListener());
    struct Case {
        const char* html;
        const char* node;
        int offset;
        int cursorPosition;
        bool isAtLineStart;
        const char* fullText;
    };
    const Case cases[] = {
        {"<p>/</p>", "f.firstChild.firstChild", 1, 1, true, "/"},
        {"<p>abc/</p>", "f.firstChild.firstChild", 4, 4, false, "abc/"},
        {"<p>first</p><p>/</p>", "f.childNodes[1].firstChild", 1, 6, true, "first/"},
        {"<p>first</p><p>ab</p>", "f.childNodes[1].firstChild", 1, 6, true, "firstab"},
        {"<p>first</p><p>ab</p>", "f.childNodes[1].firstChild", 2, 7, false, "firstab"},
        {"<p>\U0001F600x</p><p>/</p>", "f.childNodes[1].firstChild", 1, 4, true, "\U0001F600x/"},
        {"<p>a\U0001F600/</p>", "f.firstChild.firstChild", 4, 4, false, "a\U0001F600/"},
        {"<p><span>/</span></p>", "f.firstChild.firstChild.firstChild", 1, 1, true, "/"},
        {"<p><b>x</b>/</p>", "f.firstChild.childNodes[1]", 1, 2, false, "x/"},
        {"<p>hello</p><p><br></p>", "f.childNodes[1]", 0, 5, false, "hello"},
        {"<ul><li>one</li><li>/</li></ul>", "f.firstChild.childNodes[1].firstChild", 1, 4, true, "one/"},
    };
    for (const auto& c : cases) {
        page.input->inputs.clear();
        page.eval(typeInto(c.html, c.node, c.offset));
        ASSERT_TRUE(page.flushMessages());
        ASSERT_EQ(page.input->inputs.size(), 1u) << c.html;
        EXPECT_EQ(page.input->inputs[0].cursorPosition, c.cursorPosition) << c.html << " @" << c.offset;
        EXPECT_EQ(page.input->inputs[0].isAtLineStart, c.isAtLineStart) << c.html << " @" << c.offset;
        EXPECT_EQ(page.input->inputs[0].fullText, c.fullText) << c.html;
    }
}

TEST(PageScriptsTest, PreventDefaultWithholdsOnlyArrowsAndEnter) {
    PageHarness page;
    ASSERT_TRUE(page.waitForListener());
    for (bool prevent : {true, false}) {
        page.store->setPreventDefault(prevent);
        ASSERT_TRUE(
            runMainLoopUntil([&] { return page.eval("Boolean(" + field + "._shouldPreventDefault)") == prevent; }));
        for (const char* key : {"ArrowUp", "ArrowDown", "Enter", "Escape", "Backspace"}) {
            const bool withheld = prevent && std::string(key) != "Escape" && std::string(key) != "Backspace";
            page.eval("window.__fixture.pageKeys = []");
            page.input->keys.clear();
            // dispatchEvent answers false when a listener cancelled the default action.
            EXPECT_EQ(page.eval(pressKey(key)), !withheld) << key;
            EXPECT_EQ(page.eval("window.__fixture.pageKeys.length"), withheld ? 0 : 1) << key;
            ASSERT_TRUE(page.flushMessages());
            ASSERT_EQ(page.input->keys.size(), 1u) << key;
            EXPECT_EQ(page.input->keys[0].key, key);
        }
    }
    // Other keys post nothing.
    page.input->keys.clear();
    page.eval(pressKey("a"));
    ASSERT_TRUE(page.flushMessages());
    EXPECT_TRUE(page.input->keys.empty());
}

// Keys typed before the page could take them wait until its prompt has the keyboard, the caret
// after what the prompt holds; then the keyboard's own keys go in. A page loaded without its
// prompt makes them wait a moment for it; on a page that has none, a field with the page's
// keyboard takes them at once, and otherwise the page takes them where its keyboard is once it
// has settled, without the keyboard being moved.
TEST(PageScriptsTest, KeysTypedAheadWaitUntilThePromptHasTheKeyboard) {
    using Readiness = TypeAheadPage::Readiness;
    const auto takeKeyboard = [](PageHarness& page) {
        std::optional<Readiness> answer;
        PromptTypeAheadPage(page.store).takeKeyboard([&](Readiness readiness) { answer = readiness; });
        EXPECT_TRUE(runMainLoopUntil([&] { return answer.has_value(); }));
        return answer.value_or(Readiness::gone);
    };
    const std::string loadedFor = "performance.now() - performance.getEntriesByType('navigation')[0].loadEventEnd";
    {
        PageHarness page;
        ASSERT_TRUE(page.waitForListener());
        page.eval("(function(){ const f = " + field + "; f.innerHTML = '<p>Hi</p>'; f.blur(); return true; })()");
        page.window.unset_focus();
        EXPECT_EQ(takeKeyboard(page), Readiness::notYet) << "the page is not the control with the keyboard";
        ASSERT_TRUE(page.store->grabFocus());
        EXPECT_EQ(takeKeyboard(page), Readiness::ready);
        EXPECT_EQ(page.eval("document.activeElement === " + field), true);
        page.eval("document.execCommand('insertText', false, ' there')");
        EXPECT_EQ(page.eval(field + ".innerText.trim()"), "Hi there") << "the caret was after what it held";
    }
    // One page at a time: each serves the loopback origin.
    {
        PageHarness bare("/bare.html");
        ASSERT_TRUE(bare.store->grabFocus());
        bare.eval("(function(){ const b = document.createElement('button'); b.id = 'choose'; b.textContent = 'Choose';"
                  " document.body.appendChild(b); b.focus(); return true; })()");
        // Until the page has been loaded a moment, its prompt may still come; then it takes the
        // keys where its keyboard is, on its button.
        std::optional<Readiness> answer;
        ASSERT_TRUE(runMainLoopUntil([&] { return (answer = takeKeyboard(bare)) != Readiness::notYet; }, 20s));
        EXPECT_EQ(answer, Readiness::ready);
        EXPECT_GE(bare.eval(loadedFor).get<double>(),
                  static_cast<double>(PromptTypeAheadPage::promptSettle.count()));
        EXPECT_EQ(bare.eval("document.activeElement.id"), "choose") << "the page's keyboard stays where it was";
        bare.eval("(function(){ const i = document.createElement('input'); document.body.appendChild(i); i.focus();"
                  " return true; })()");
        EXPECT_EQ(takeKeyboard(bare), Readiness::ready);
    }
}

TEST(PageScriptsTest, SidebarButtonIsAddedOnceAndToggles) {
    PageHarness page;
    ASSERT_TRUE(runMainLoopUntil([] { return LogCapture::contains("[WebView] Tavrin sidebar button injected"); }));
    EXPECT_EQ(page.eval(script(PageScripts::sidebarButtonScript)), true);
    EXPECT_EQ(page.eval("document.querySelectorAll('#tavrin-sidebar-btn').length"), 1);
    EXPECT_EQ(page.eval("document.getElementById('tavrin-sidebar-btn').nextElementSibling.dataset.testId"),
              "side-nav-menu-button");
    page.eval("document.getElementById('tavrin-sidebar-btn').click()");
    ASSERT_TRUE(runMainLoopUntil([&] { return page.sidebarToggles == 1; }));
    // The page's own menu button was not clicked.
    EXPECT_EQ(page.eval("window.__fixture.sideNavToggles"), 0);
}

TEST(PageScriptsTest, ScriptsAnswerFalseOrZeroWithoutTheirElements) {
    PageHarness page("/bare.html");
    EXPECT_EQ(page.eval(script(PageScripts::sidebarButtonScript)), false);
    EXPECT_EQ(page.eval("document.querySelectorAll('#tavrin-sidebar-btn').length"), 0);
    EXPECT_EQ(page.eval(script(PageScripts::inputListenerScript)), false);
    EXPECT_EQ(page.eval(script(PageScripts::upsellRemovalScript)), 0);
    EXPECT_EQ(page.eval(script(PageScripts::focusPromptScript)), false);
}

TEST(PageScriptsTest, UpsellRemovalCountsEachBannerOnce) {
    PageHarness page;
    EXPECT_EQ(page.eval(script(PageScripts::upsellRemovalScript)), 4);
    EXPECT_EQ(page.eval("document.querySelectorAll('.adv-upsell, .g1-upsell-container, g1-dynamic-upsell-button')"
                        ".length"),
              0);
    // The page's other controls stay.
    EXPECT_EQ(page.eval("document.querySelectorAll('[data-test-id=\"bard-mode-menu-button\"]').length"), 1);
    EXPECT_EQ(page.eval(script(PageScripts::upsellRemovalScript)), 0);
}

// Clipboard items as the page builds them: types in order, blobs by type.
const std::string clipboardItems = R"(
    window.__item = function (types) {
        const png = Uint8Array.from(atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=='), c => c.charCodeAt(0));
        const blobs = { 'image/png': new Blob([png], { type: 'image/png' }), 'text/plain': new Blob(['copied text'], { type: 'text/plain' }) };
        return { types: types, getType: async t => blobs[t] };
    };
    window.__wroteText = null;
    navigator.clipboard.writeText = async function (text) { window.__wroteText = text; };
    true)";

TEST(PageScriptsTest, ClipboardPolyfillSendsTheFirstMatchingType) {
    PageHarness page;
    GdkClipboard* clipboard = gdk_display_get_clipboard(gtk_widget_get_display(GTK_WIDGET(page.host->webView())));
    gdk_clipboard_set_text(clipboard, "before");
    page.eval(clipboardItems);

    // Image before text: only the image is written, to the desktop clipboard, as an image.
    page.run("navigator.clipboard.write([__item(['image/png', 'text/plain'])]); true");
    ASSERT_TRUE(runMainLoopUntil([] { return LogCapture::contains("[WebView:Clipboard] Image copied to clipboard"); }));
    EXPECT_TRUE(gdk_content_formats_contain_gtype(gdk_clipboard_get_formats(clipboard), GDK_TYPE_TEXTURE));
    EXPECT_TRUE(LogCapture::contains("(type: image/png, size: 70 bytes)"));
    EXPECT_EQ(page.eval("window.__wroteText"), nullptr);

    // Text before image: only the text is written; no image message.
    LogCapture::clear();
    page.run("navigator.clipboard.write([__item(['text/plain', 'image/png'])]); true");
    ASSERT_TRUE(runMainLoopUntil([&] { return page.eval("window.__wroteText") == "copied text"; }));
    ASSERT_TRUE(page.flushMessages());
    EXPECT_FALSE(LogCapture::contains("[WebView:Clipboard]"));

    // A second run in the same page does not wrap the replacement again.
    EXPECT_EQ(page.eval("(function(){ const w = navigator.clipboard.write; const r = " +
                        script(PageScripts::clipboardPolyfillScript) +
                        "; return r === true && navigator.clipboard.write === w; })()"),
              true);
}

TEST(PageScriptsTest, ClipboardPolyfillIsInstalledInEveryNewPage) {
    PageHarness page;
    EXPECT_EQ(page.eval("window._tavrinClipboardPolyfillInstalled === true"), true);
    webkit_web_view_load_uri(page.host->webView(), FixtureServer::url("/bare.html").c_str());
    ASSERT_TRUE(page.waitForReady(page.readyCount));
    EXPECT_EQ(page.eval("window._tavrinClipboardPolyfillInstalled === true"), true);
}

TEST(PageScriptsTest, ConversationTitleFallsBackInOrder) {
    struct Case {
        const char* path;
        const char* title;
    };
    for (const auto& c : {Case{"/app/0123456789abcdef", "Trip to Lisbon"}, Case{"/", "Trip to Lisbon"},
                          Case{"/bare.html", "Conversation"}}) {
        PageHarness page(c.path);
        std::optional<std::string> title;
        ScriptEvaluator::conversationTitle(
            page.host->webView(),
            [&](std::optional<std::string> t, std::optional<std::string>) { title = t.value_or("<error>"); });
        ASSERT_TRUE(runMainLoopUntil([&] { return title.has_value(); }));
        EXPECT_EQ(*title, c.title) << c.path;
    }
}

TEST(PageScriptsTest, EvaluationAnswersNullForNoValueAndErrorsForThrows) {
    PageHarness page("/bare.html");
    auto undefinedResult = page.run("undefined");
    EXPECT_FALSE(undefinedResult.error);
    EXPECT_TRUE(undefinedResult.value.is_null());
    auto thrown = page.run("(function(){ throw new TypeError('broken page'); })()");
    ASSERT_TRUE(thrown.error);
    EXPECT_NE(thrown.error->find("broken page"), std::string::npos);
    EXPECT_EQ(page.eval("({a: [1, 'two', true]})"), (json{{"a", json::array({1, "two", true})}}));
}

}  // namespace
}  // namespace tavrin::testing

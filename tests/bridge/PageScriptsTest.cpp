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
// after what the prompt holds; then the keyboard's own keys go in. A hold's first question gives
// the prompt the keyboard wherever the page had it; a later one only while nothing has it, even
// while the page still loads. A page without a prompt takes them where its keyboard is when that
// is on a control; with nothing focused, its prompt may still come until the question's patience
// has passed since the page last arrived (a load, or an in-page navigation).
TEST(PageScriptsTest, KeysTypedAheadWaitUntilThePromptHasTheKeyboard) {
    using Readiness = TypeAheadPage::Readiness;
    using Question = TypeAheadPage::Question;
    const Question first{true, 1h};
    const Question later{false, 1h};
    const auto takeKeyboard = [](PageHarness& page, const Question& question) {
        std::optional<Readiness> answer;
        PromptTypeAheadPage(page.store).takeKeyboard(question, [&](Readiness readiness) { answer = readiness; });
        EXPECT_TRUE(runMainLoopUntil([&] { return answer.has_value(); }));
        return answer.value_or(Readiness::gone);
    };
    const std::string active = "document.activeElement === " + field;
    {
        PageHarness page;
        ASSERT_TRUE(page.waitForListener());
        page.eval("(function(){ const f = " + field + "; f.innerHTML = '<p>Hi</p>'; f.blur(); return true; })()");
        page.window.unset_focus();
        EXPECT_EQ(takeKeyboard(page, first), Readiness::notYet) << "the page is not the control with the keyboard";
        ASSERT_TRUE(page.store->grabFocus());
        EXPECT_EQ(takeKeyboard(page, first), Readiness::ready);
        EXPECT_EQ(page.eval(active), true);
        page.eval("document.execCommand('insertText', false, ' there')");
        EXPECT_EQ(page.eval(field + ".innerText.trim()"), "Hi there") << "the caret was after what it held";

        // A control the user chose since keeps the keyboard at a later question; a first one takes
        // it for the prompt.
        page.eval(
            "(function(){ const b = document.createElement('button'); b.id = 'other'; b.textContent = 'Other';"
            " document.body.appendChild(b); b.focus(); return true; })()");
        EXPECT_EQ(takeKeyboard(page, later), Readiness::ready);
        EXPECT_EQ(page.eval("document.activeElement.id"), "other");
        EXPECT_EQ(takeKeyboard(page, first), Readiness::ready);
        EXPECT_EQ(page.eval(active), true);
        // A prompt that comes while nothing has the keyboard takes it at a later question.
        page.eval("(function(){ " + field + ".blur(); return true; })()");
        EXPECT_EQ(takeKeyboard(page, later), Readiness::ready);
        EXPECT_EQ(page.eval(active), true);

        // The page loading again, its prompt there before its last picture: the prompt takes the
        // keyboard, and the keys wait for the load.
        page.server.addPage("/slow",
                            "<!DOCTYPE html><html><body><div class=\"ql-editor\" contenteditable=\"true\">"
                            "<p><br></p></div><img src=\"/held.png\" alt=\"\"></body></html>");
        page.server.addPage("/held.png", "", "image/png");
        page.server.holdAnswers("/held.png");
        const int loads = page.readyCount;
        page.store->load(FixtureServer::url("/slow"));
        ASSERT_TRUE(runMainLoopUntil([&] { return page.server.requestCount("/held.png") > 0; }, 30s));
        ASSERT_TRUE(runMainLoopUntil(
            [&] { return page.run("document.readyState === 'interactive' && " + field + " !== null").isTrue(); }, 30s));
        EXPECT_EQ(page.eval(active), false);
        EXPECT_EQ(takeKeyboard(page, later), Readiness::notYet) << "the page is still loading";
        EXPECT_EQ(page.eval(active), true) << "the prompt of a page still loading did not take the keyboard";
        page.server.release("/held.png");
        ASSERT_TRUE(page.waitForReady(loads));
        EXPECT_EQ(takeKeyboard(page, later), Readiness::ready);
    }
    // One page at a time: each serves the loopback origin.
    {
        PageHarness bare("/bare.html");
        ASSERT_TRUE(bare.store->grabFocus());
        // Nothing has the page's keyboard and no prompt is there: it may still come, until the
        // page has been where it is for the question's patience.
        EXPECT_EQ(takeKeyboard(bare, later), Readiness::notYet);
        // Shown, but not yet told so (its "visibilitychange" still to come, and what it does then).
        EXPECT_EQ(bare.eval("window.__tavrinHeardVisibility"), "visible") << "the visibility watch is not installed";
        bare.eval("window.__tavrinHeardVisibility = 'hidden'; true");
        EXPECT_EQ(takeKeyboard(bare, Question{false, 0ms}), Readiness::notYet);
        bare.eval("window.__tavrinHeardVisibility = 'visible'; true");
        EXPECT_EQ(takeKeyboard(bare, Question{false, 0ms}), Readiness::ready);
        EXPECT_EQ(bare.eval("document.activeElement === document.body"), true) << "the keyboard was moved";
        // An in-page navigation is an arrival, as a load is.
        const auto loaded = bare.store->lastArrival();
        ASSERT_TRUE(loaded.has_value());
        bare.eval("history.pushState({}, '', '/app/fedcba9876543210'); true");
        EXPECT_TRUE(runMainLoopUntil([&] { return bare.store->lastArrival() > loaded; }));

        // A control with the page's keyboard takes the keys at once, and keeps the keyboard.
        bare.eval("(function(){ const b = document.createElement('button'); b.id = 'choose'; b.textContent = 'Choose';"
                  " document.body.appendChild(b); b.focus(); return true; })()");
        EXPECT_EQ(takeKeyboard(bare, first), Readiness::ready);
        EXPECT_EQ(bare.eval("document.activeElement.id"), "choose") << "the page's keyboard stays where it was";
        bare.eval("(function(){ const i = document.createElement('input'); document.body.appendChild(i); i.focus();"
                  " return true; })()");
        EXPECT_EQ(takeKeyboard(bare, later), Readiness::ready);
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

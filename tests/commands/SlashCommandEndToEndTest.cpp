/*
 * Runs the slash-command autocomplete end to end. A fixture server's page loads in a real web view
 * whose host forwards field input to the manager, while the suggestions overlay sits over the page
 * in a Gtk::Overlay. SetUp builds the manager from three prompt files, shortens the host
 * coordinator's delays, presents the window and waits for the page and its keydown listener.
 * Helpers run JavaScript in the page and wait for its answer, type through execCommand and
 * dispatch cancellable key events. Tests then check both the manager's state and what the page's
 * field and key record show.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>
#include <webkit/webkit.h>

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "SlashCommandsTestHome.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "bridge/SlashCommandAutocompleteInput.hpp"
#include "bridge/SlashCommandAutocompletePage.hpp"
#include "bridge/WebViewHost.hpp"
#include "bridge/WebViewStore.hpp"
#include "bridge/WebsiteDataStore.hpp"
#include "commands/SlashCommandAutocompleteManager.hpp"
#include "commands/views/SlashCommandSuggestionsOverlay.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using Strings = std::vector<std::string>;

// Real page loads and script round trips can be slow, so every wait allows 30 seconds.
constexpr auto patience = std::chrono::seconds(30);
// The page's editable prompt field, spliced into scripts as a JavaScript expression.
constexpr const char* field = "document.querySelector('.ql-editor[contenteditable=\"true\"]')";

// The fixture's Gemini home page in a real web view, with the slash-command autocomplete and its
// suggestions laid over the page the way a page's host lays them.
class SlashCommandEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_is_initialized()) GTEST_SKIP() << "needs a display";
        // Resets the shared website data store before this test builds its own views.
        WebsiteDataStore::resetForTesting();
        home = std::make_unique<testing::SlashCommandsTestHome>();
        commands = home->storeWithFiles(
            {{"summarise.txt", "Summarise"}, {"tools/summary.txt", tricky}, {"translate.txt", "Translate"}});
        server = std::make_unique<testing::FixtureServer>();
        store = WebViewStore::create();
        manager = SlashCommandAutocompletePage::makeManager(store, commands);

        WebView description;
        description.url = testing::FixtureServer::url("/");
        description.store = store;
        description.onWebViewReady = [this](WebKitWebView*) { ++readyCount; };
        description.autocompleteManager = SlashCommandAutocompleteInput::make(manager);
        host = std::make_unique<WebViewHost>(std::move(description));
        // 10 ms delays let the listener and the other page adjustments happen well within the
        // test's waits.
        host->coordinator().inputListenerDelay = 10ms;
        host->coordinator().sidebarButtonDelay = 10ms;
        host->coordinator().upsellRemovalDelay = 10ms;

        overlay = std::make_unique<SlashCommandSuggestionsOverlay>(manager);
        overlay->placeOverPage();
        layers = std::make_unique<Gtk::Overlay>();
        layers->set_child(host->widget());
        layers->add_overlay(*overlay);
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(800, 600);
        window->set_child(*layers);
        window->present();

        ASSERT_TRUE(testing::runMainLoopUntil([&] { return readyCount > 1; }, patience)) << "the page never loaded";
        // The field carries _tavrinKeydownListener once the input listener is attached; key tests
        // mean nothing before then.
        ASSERT_TRUE(waitForPage(std::string("!!") + field + "._tavrinKeydownListener"))
            << "the input listener never attached";
    }

    void TearDown() override {
        // A skipped SetUp leaves host null and nothing to take down.
        if (!host) return;
        // Detaches the overlay and host from their containers before freeing them, then gives the
        // main loop 20 ms to run pending work.
        window->unset_child();
        layers->remove_overlay(*overlay);
        layers->unset_child();
        overlay.reset();
        host.reset();
        window->hide();
        testing::runMainLoopFor(20ms);
    }

    json eval(const std::string& script) {
        std::optional<ScriptResult> answer;
        ScriptEvaluator::evaluateJavaScript(host->webView(), script, [&](ScriptResult result) { answer = result; });
        // On timeout the failure is recorded and null returned, which never compares equal to true
        // in waitForPage.
        if (!testing::runMainLoopUntil([&] { return answer.has_value(); }, patience)) {
            ADD_FAILURE() << "no answer to " << script;
            return nullptr;
        }
        // A script error fails the test, but its value is still returned.
        EXPECT_FALSE(answer->error) << *answer->error << " in " << script;
        return answer->value;
    }
    bool waitForPage(const std::string& condition) {
        return testing::runMainLoopUntil([&] { return eval("(function(){ return " + condition + "; })()") == true; },
                                         patience);
    }
    // Types into the prompt field at its caret, one character at a time, as editing input.
    void type(const Strings& characters) {
        for (const auto& c : characters) {
            // json(c).dump() quotes and escapes the character as a JavaScript string literal.
            eval(std::string("(function(){ return document.execCommand('insertText', false, ") + json(c).dump() +
                 "); })()");
        }
    }
    // A key press on the field; false when the page cancelled it.
    bool press(const std::string& key) {
        // dispatchEvent returns false when a listener cancelled the event, which is how the field
        // withholds keys from the page.
        return eval(std::string("(function(){ return ") + field +
                    ".dispatchEvent(new KeyboardEvent('keydown', {key: '" + key +
                    "', bubbles: true, cancelable: true})); })()") == true;
    }
    Strings lines() {
        return eval(std::string("(function(){ return Array.from(") + field +
                    ".children).map(function (p) { return p.textContent; }); })()")
            .get<Strings>();
    }
    // The fixture page's own record of the keys it received.
    Strings pageKeys() { return eval("(function(){ return window.__fixture.pageKeys; })()").get<Strings>(); }

    // Quotes, an ampersand, a backslash, ${x}, a tag and a CRLF check that the prompt goes in as
    // literal text.
    const std::string tricky = "He said \"hi\" & 'bye' \\ back ${x} <b>bold</b>\r\nnext line";

    std::unique_ptr<testing::SlashCommandsTestHome> home;
    std::unique_ptr<testing::FixtureServer> server;
    std::shared_ptr<SlashCommandsViewModel> commands;
    std::shared_ptr<WebViewStore> store;
    std::shared_ptr<SlashCommandAutocompleteManager> manager;
    std::unique_ptr<WebViewHost> host;
    std::unique_ptr<SlashCommandSuggestionsOverlay> overlay;
    std::unique_ptr<Gtk::Overlay> layers;
    std::unique_ptr<Gtk::Window> window;
    int readyCount = 0;
};

TEST_F(SlashCommandEndToEndTest, TypedSlashShowsSuggestionsAndEnterPutsThePromptInLiterally) {
    // Focuses the field and places the caret at offset 0 of its first child, so typing starts
    // there.
    eval(std::string("(function(){ const f = ") + field +
         "; f.focus(); const r = document.createRange(); r.setStart(f.firstChild, 0); r.collapse(true);"
         " const s = window.getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()");
    // An emoji before the "/" counts as two UTF-16 units, as the page counts them.
    type({"\xF0\x9F\x98\x80", " ", "/", "s", "u"});

    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager->suggestions().size() == 2; }, patience));
    EXPECT_EQ(testing::namesOf(manager->suggestions()), (Strings{"summarise", "tools/summary"}));
    // 3 is the emoji's two units plus the space.
    EXPECT_EQ(manager->slashStartPos(), 3);
    EXPECT_TRUE(overlay->isPanelRevealed());
    ASSERT_EQ(overlay->rows().size(), 2u);
    EXPECT_EQ(overlay->rows()[1].name->get_text(), "summary");
    // The manager's prevent-default reaches the page as a flag on the field.
    ASSERT_TRUE(waitForPage(std::string(field) + "._shouldPreventDefault === true"));

    // The page cancels ArrowDown, so the key moves the suggestion highlight instead of reaching
    // the page.
    EXPECT_FALSE(press("ArrowDown"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager->selectedIndex() == 1; }, patience));
    EXPECT_TRUE(overlay->rows()[1].row->has_css_class("selected"));
    EXPECT_FALSE(press("Enter"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !manager->isShowing(); }, patience));

    // The CRLF split the prompt into two paragraphs, and the tag stayed as text.
    EXPECT_EQ(lines(), (Strings{"\xF0\x9F\x98\x80 He said \"hi\" & 'bye' \\ back ${x} <b>bold</b>", "next line"}));
    EXPECT_EQ(eval(std::string("(function(){ return ") + field + ".querySelector('b') === null; })()"), true);
    EXPECT_FALSE(overlay->isPanelRevealed());
    // Neither ArrowDown nor Enter reached the page while the list was up.
    EXPECT_EQ(pageKeys(), Strings{});

    // With the list gone the page has its keys back.
    ASSERT_TRUE(waitForPage(std::string(field) + "._shouldPreventDefault === false"));
    EXPECT_TRUE(press("ArrowDown"));
    EXPECT_EQ(pageKeys(), Strings{"ArrowDown"});
}

TEST_F(SlashCommandEndToEndTest, EscapeHidesTheSuggestionsAndTheNextInputShowsThemAgain) {
    eval(std::string(field) + ".focus(); true");
    type({"/", "t"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager->isShowing(); }, patience));
    EXPECT_EQ(testing::namesOf(manager->suggestions()), (Strings{"tools/summary", "translate"}));
    EXPECT_TRUE(press("Escape"));  // Escape is never withheld
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !manager->isShowing(); }, patience));
    // Typing after Escape reopens the list, now with the query "tr".
    type({"r"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager->isShowing(); }, patience));
    EXPECT_EQ(testing::namesOf(manager->suggestions()), Strings{"translate"});
    EXPECT_EQ(lines(), Strings{"/tr"});
}

}  // namespace
}  // namespace tavrin

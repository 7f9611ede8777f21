/*
 * Tests for ProModelSwitch on fixture pages with a model menu. The fixture shortens the shared
 * timing returned by timing() and restores the saved values afterwards. Tests switch the
 * auto-default setting on through UserDefaults and call checkAutoDefaultToPro on the fixture's
 * store. They then check toasts, the clicks the page records in window.modelClicks, log lines and
 * the store's flags. The last test runs the menu script directly over a table of option lists, one
 * row at a time.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.hpp"
#include "PageFixture.hpp"
#include "bridge/PageFeatureScripts.hpp"
#include "bridge/ProModelSwitch.hpp"
#include "core/UserDefaults.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

class ProModelSwitchTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // Saved before any change so TearDown can restore the values for later tests.
        saved = ProModelSwitch::timing();
        ProModelSwitch::timing().initialDelay = 10ms;
        // Longer than the menu script's own two 150 ms steps in the page.
        ProModelSwitch::timing().retryDelay = 500ms;
    }
    void TearDown() override {
        // Timing is restored before the page and database are torn down.
        ProModelSwitch::timing() = saved;
        PageFixture::TearDown();
    }
    // The setting is stored under userDefaultsKey in the standard defaults, and this fixture does
    // not reset it.
    static void setAutoDefault(bool on) { UserDefaults::standard().setBool(ProModelSwitch::userDefaultsKey, on); }

    ProModelSwitch::Timing saved;
};

TEST_F(ProModelSwitchTest, StepsTheMenuUntilProAndSaysSo) {
    setAutoDefault(true);
    open("/pagefeatures/model-menu.html");
    ProModelSwitch::checkAutoDefaultToPro(store);
    const std::string toast = "Defaulted to Pro \u2014 you're welcome";
    ASSERT_TRUE(waitFor([&] { return !toastTitles().empty(); }));
    EXPECT_EQ(toastTitles(), std::vector<std::string>{toast});
    // Starting from '2.5 Flash', the menu was stepped twice, to 'Thinking' and then '2.5 Pro'.
    // That is one script run per non-Pro model seen.
    EXPECT_EQ(eval("window.modelClicks"), nlohmann::json({"Thinking", "2.5 Pro"}));
    EXPECT_TRUE(LogCapture::contains("[WebViewStore] Current model '2.5 Flash' is not Pro, switching..."));
    EXPECT_TRUE(LogCapture::contains("[WebViewStore] Current model 'Thinking' is not Pro, switching..."));
    EXPECT_EQ(LogCapture::count("Model switch script executed successfully"), 2);
    EXPECT_TRUE(LogCapture::contains("[WebViewStore] Successfully auto-defaulted to Pro model"));
    EXPECT_TRUE(store->didTriggerProSwitch);
    // The button pulses once the option was picked.
    EXPECT_EQ(eval("!!document.getElementById('tavrin-model-switch-style')"), true);
}

TEST_F(ProModelSwitchTest, GivesUpAfterFifteenChecksWithoutAModelButton) {
    // A 5 ms retry delay lets all fifteen checks finish quickly.
    ProModelSwitch::timing().retryDelay = 5ms;
    setAutoDefault(true);
    open("/pagefeatures/prompt.html");
    ProModelSwitch::checkAutoDefaultToPro(store);
    ASSERT_TRUE(waitFor([] { return LogCapture::contains("Model switcher not found, retrying (attempt 15)"); }));
    // Time for a sixteenth check, if one were scheduled.
    runMainLoopFor(300ms);
    // Exactly fifteen "not found" lines show where the retries stop.
    EXPECT_EQ(LogCapture::count("[WebViewStore] Model switcher not found, retrying (attempt "), 15);
    EXPECT_FALSE(LogCapture::contains("(attempt 16)"));
    EXPECT_TRUE(toastTitles().empty());
}

TEST_F(ProModelSwitchTest, RunsOnlyWhileTheSettingIsOnAndOncePerStore) {
    open("/pagefeatures/model-pro.html");
    ProModelSwitch::checkAutoDefaultToPro(store);
    // With the setting off, the call returns without marking the store as checked.
    EXPECT_FALSE(store->hasCheckedAutoDefaultToPro);

    setAutoDefault(true);
    ProModelSwitch::checkAutoDefaultToPro(store);
    // A second call on the same store must not check again. The single log line counted below
    // confirms it.
    ProModelSwitch::checkAutoDefaultToPro(store);
    EXPECT_TRUE(store->hasCheckedAutoDefaultToPro);
    ASSERT_TRUE(waitFor([] { return LogCapture::contains("[WebViewStore] Already on Pro model, no switch needed"); }));
    // Extra loop time gives any duplicate check a chance to log before counting.
    runMainLoopFor(100ms);
    EXPECT_EQ(LogCapture::count("[WebViewStore] Already on Pro model, no switch needed"), 1);
    EXPECT_FALSE(store->didTriggerProSwitch);
    EXPECT_TRUE(toastTitles().empty());
}

// Each row gives the menu's options, an optional marker for the current one, and the option the
// script must click. For example, with C marked checked in A, B, C, the pick wraps around to A.
TEST_F(ProModelSwitchTest, MenuScriptPicksTheOptionAfterTheCurrentOne) {
    struct Row {
        const char* options;     // JSON list of option names
        const char* markScript;  // marks the current option
        const char* expected;    // the option clicked
    };
    const Row rows[] = {
        {R"(["A", "B", "C"])", "", "B"},  // no marker, no text match: the second option
        {R"(["A", "B", "C"])", "document.querySelectorAll('#menu button')[2].setAttribute('aria-checked','true');",
         "A"},
        {R"(["A", "B", "C"])", "document.querySelectorAll('#menu button')[1].classList.add('is-selected');", "C"},
        {R"(["Fast", "Unlisted model plus", "C"])", "", "C"},  // the button text is inside option 2
        {R"(["Only"])", "", "Only"},                           // a single option is clicked again
    };
    open("/pagefeatures/model-options.html");
    for (const auto& row : rows) {
        // Each round clears the recorded clicks, replaces the options and applies the row's
        // marker. The trailing "true" gives eval a value to return.
        eval(std::string("window.modelClicks = []; window.setOptions(") + row.options + "); " + row.markScript +
             " true");
        // The script answers true at once, but the click lands later, so the count is polled
        // below.
        EXPECT_EQ(run(std::string(PageFeatureScripts::modelSwitchScript)).value, true);
        ASSERT_TRUE(waitFor([&] { return eval("window.modelClicks.length") == 1; })) << row.options;
        EXPECT_EQ(eval("window.modelClicks[0]"), row.expected) << row.options << " " << row.markScript;
    }
    // After five runs there is one style element, so repeated runs do not add another.
    EXPECT_EQ(eval("document.querySelectorAll('#tavrin-model-switch-style').length"), 1);
}

}  // namespace
}  // namespace tavrin::testing

/*
 * Drives the slash-command autocomplete manager against a page stub that records each
 * prevent-default switch and text replacement. SetUp builds a store from five prompt files, each
 * named by its path without ".txt". Each test makes a fresh manager and page through makeManager.
 * Input goes in through processInput and handleKey with the caret and text, and tests read back
 * visibility, query, slash position, selection and suggestions. Positions count UTF-16 units, so
 * an emoji counts as two.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/LogCapture.hpp"
#include "SlashCommandsTestHome.hpp"
#include "commands/SlashCommandAutocompleteManager.hpp"
#include "commands/SlashCommandPage.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using Strings = std::vector<std::string>;
using testing::namesOf;

// Records what the manager asks of its page; the replacement's completion runs when the test says.
class RecordingPage : public SlashCommandPage {
public:
    // The completion is stored rather than run, so a test decides when the page reports the
    // replacement done.
    struct Replacement {
        int start;
        int end;
        std::string text;
        std::function<void()> completion;
    };

    bool isAvailable() const override { return available; }
    void setPreventDefault(bool enabled) override { preventDefault.push_back(enabled); }
    void replaceText(int start, int end, const std::string& text, std::function<void()> completion) override {
        replacements.push_back({start, end, text, std::move(completion)});
    }

    bool available = true;
    std::vector<bool> preventDefault;
    std::vector<Replacement> replacements;
};

class SlashCommandAutocompleteManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = home.storeWithFiles({{"summarise.txt", "Summarise this:\n"},
                                     {"tools/summary.txt", "Summary of \"it\" \\ ${x}"},
                                     {"translate.txt", "Translate"},
                                     {"zeta.txt", "Zeta"},
                                     {"coding/review.txt", "Review the code"}});
        // Guards the cases below, which depend on exactly these five prompts.
        ASSERT_EQ(store->slashCommandPrompts().size(), 5u);
    }
    std::unique_ptr<SlashCommandAutocompleteManager> makeManager() {
        page = std::make_shared<RecordingPage>();
        return std::make_unique<SlashCommandAutocompleteManager>(store, page);
    }

    testing::SlashCommandsTestHome home;
    testing::LogCapture logs;
    std::shared_ptr<SlashCommandsViewModel> store;
    std::shared_ptr<RecordingPage> page;
};

TEST_F(SlashCommandAutocompleteManagerTest, FindsTheQueryBeforeTheCaretAndFilters) {
    // An empty query shows only these three of the five prompts, the first three by name.
    const Strings firstThree{"coding/review", "summarise", "tools/summary"};
    // Each case gives the text, the caret, whether the field is at a line start, and the expected
    // slash position, query and names; no start means the list stays hidden. The slash needs the
    // text start or whitespace before it, and only text up to the caret counts: "see /su and more"
    // at 7 reads "su", a caret of 99 acts as the end, and "hi /su" at 2 shows nothing. A letter
    // before the slash, a second slash or a space in the query, or no match at all hides the list.
    const struct {
        std::string text;
        int caret;
        bool lineStart;
        std::optional<int> start;  // none: nothing shows
        std::string query;
        Strings shown;
    } cases[] = {
        {"/", 1, false, 0, "", firstThree},
        {"see /su", 7, false, 4, "su", {"summarise", "tools/summary"}},
        {"see /too", 8, false, 4, "too", {"tools/summary"}},
        {"see /SUM", 8, false, 4, "SUM", {"summarise", "tools/summary"}},
        {"see /su and more", 7, false, 4, "su", {"summarise", "tools/summary"}},
        {"see /su", 99, false, 4, "su", {"summarise", "tools/summary"}},
        {"/z", 2, false, 0, "z", {"zeta"}},
        {"x/", 2, true, 1, "", firstThree},  // a new paragraph: accepted as it is
        {"line\n/tr", 8, false, 5, "tr", {"translate"}},
        {"\xC2\xA0/tr", 4, false, 1, "tr", {"translate"}},                              // no-break space
        {"\xE2\x80\xA8/tr", 4, false, 1, "tr", {"translate"}},                          // line separator
        {"\xF0\x9F\x98\x80 /sum", 7, false, 3, "sum", {"summarise", "tools/summary"}},  // emoji: two units
        {" \xCC\x81/su", 5, false, 2, "su", {"summarise", "tools/summary"}},            // space with a combining mark
        {"see /tools/su", 13, false, std::nullopt, "", {}},
        {"a/b", 3, false, std::nullopt, "", {}},
        {"x:/y", 4, false, std::nullopt, "", {}},
        {"x/", 2, false, std::nullopt, "", {}},
        {"e\xCC\x81/su", 5, false, std::nullopt, "", {}},
        {"\xF0\x9F\x98\x80/sum", 6, false, std::nullopt, "", {}},
        {"hi /su", 2, false, std::nullopt, "", {}},
        {"see /my cmd", 11, false, std::nullopt, "", {}},
        {"/nothing", 8, false, std::nullopt, "", {}},
    };
    // A fresh manager per case keeps one case's state and page record out of the next.
    for (const auto& c : cases) {
        auto manager = makeManager();
        manager->processInput(c.text, c.caret, c.lineStart);
        SCOPED_TRACE("text: " + c.text + ", caret " + std::to_string(c.caret));
        EXPECT_EQ(manager->isShowing(), c.start.has_value());
        EXPECT_EQ(namesOf(manager->suggestions()), c.shown);
        if (c.start) {
            EXPECT_EQ(manager->slashStartPos(), c.start);
            EXPECT_EQ(manager->currentQuery(), c.query);
            EXPECT_EQ(manager->selectedIndex(), 0);
            // Showing turns prevent-default on exactly once; hidden cases never touch it.
            EXPECT_EQ(page->preventDefault, std::vector<bool>{true});
        } else {
            EXPECT_TRUE(page->preventDefault.empty());
        }
    }
}

TEST_F(SlashCommandAutocompleteManagerTest, ArrowsWrapAroundAndEscapeHides) {
    auto manager = makeManager();
    int changes = 0;
    manager->signalChanged().connect([&] { ++changes; });
    manager->processInput("/", 1, false);
    // One change signal for the input that opened the list.
    EXPECT_EQ(changes, 1);

    // With three suggestions, ArrowUp from row 0 wraps to row 2 and ArrowDown from row 2 wraps to
    // row 0; Tab leaves the selection where it was.
    const struct {
        const char* key;
        int selected;
    } steps[] = {{"ArrowUp", 2},   {"ArrowDown", 0}, {"ArrowDown", 1}, {"ArrowDown", 2},
                 {"ArrowDown", 0}, {"ArrowUp", 2},   {"ArrowUp", 1},   {"Tab", 1}};
    for (const auto& step : steps) {
        manager->handleKey(step.key, 1, "/");
        EXPECT_EQ(manager->selectedIndex(), step.selected) << step.key;
    }
    manager->handleKey("Escape", 1, "/");
    EXPECT_FALSE(manager->isShowing());
    EXPECT_TRUE(manager->suggestions().empty());
    EXPECT_EQ(manager->slashStartPos(), std::nullopt);
    // Escape hands the keys back to the page by turning prevent-default off.
    EXPECT_EQ(page->preventDefault, (std::vector<bool>{true, false}));

    manager->processInput("/", 1, false);  // the next input shows it again
    EXPECT_TRUE(manager->isShowing());
    EXPECT_EQ(page->preventDefault, (std::vector<bool>{true, false, true}));
}

TEST_F(SlashCommandAutocompleteManagerTest, EnterReplacesTheSlashAndQueryAndHidesWhenTheReplacementIsDone) {
    // Enter replaces from the slash to the caret: in "Hello /sum" with the caret at 10 that is 6
    // to 10, and after the emoji and space it is 3 to 7. With no ArrowDown the first suggestion is
    // used, which for "/" is coding/review.
    const struct {
        std::string text;
        int caret;
        int downs;
        int start;
        int end;
        std::string prompt;
    } cases[] = {
        {"Hello /sum and after", 10, 0, 6, 10, "Summarise this:\n"},
        {"Hello /sum", 10, 1, 6, 10, "Summary of \"it\" \\ ${x}"},
        {"\xF0\x9F\x98\x80 /sum", 7, 0, 3, 7, "Summarise this:\n"},
        {"/", 1, 0, 0, 1, "Review the code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto manager = makeManager();
        manager->processInput(c.text, c.caret, false);
        for (int i = 0; i < c.downs; ++i) manager->handleKey("ArrowDown", c.caret, c.text);
        manager->handleKey("Enter", c.caret, c.text);
        ASSERT_EQ(page->replacements.size(), 1u);
        EXPECT_EQ(page->replacements[0].start, c.start);
        EXPECT_EQ(page->replacements[0].end, c.end);
        EXPECT_EQ(page->replacements[0].text, c.prompt);
        EXPECT_TRUE(manager->isShowing());  // until the page reports back
        page->replacements[0].completion();
        EXPECT_FALSE(manager->isShowing());
        EXPECT_EQ(page->preventDefault, (std::vector<bool>{true, false}));
    }
    // Prompt contents, including the one with quotes and ${x}, must never reach the log.
    EXPECT_FALSE(logs.containsText("Summarise this"));
    EXPECT_FALSE(logs.containsText("Summary of"));
}

TEST_F(SlashCommandAutocompleteManagerTest, TypingAndBackspaceRefilterAndKeepTheSelectionInRange) {
    auto manager = makeManager();
    manager->processInput("/", 1, false);
    manager->handleKey("ArrowDown", 1, "/");
    manager->handleKey("ArrowDown", 1, "/");
    ASSERT_EQ(manager->selectedIndex(), 2);
    // The query "c" leaves one match, so the selection at 2 is pulled back to 0 to stay in range.
    manager->processInput("/c", 2, false);
    EXPECT_EQ(namesOf(manager->suggestions()), Strings{"coding/review"});
    EXPECT_EQ(manager->selectedIndex(), 0);

    // Backspace evaluates the field as it was before the key, as not at a line start.
    manager->handleKey("Backspace", 5, "see /");
    EXPECT_EQ(manager->slashStartPos(), 4);
    EXPECT_EQ(manager->suggestions().size(), 3u);
    // With the slash removed, nothing starts a query and the list hides.
    manager->handleKey("Backspace", 4, "see ");
    EXPECT_FALSE(manager->isShowing());

    // A list opened at a line start stays open while the query grows and shrinks.
    manager->processInput("x/", 2, true);
    // "x/" is accepted only at a line start, yet the open list keeps following it when later input
    // is not flagged as one.
    manager->processInput("x/su", 4, false);
    EXPECT_EQ(namesOf(manager->suggestions()), (Strings{"summarise", "tools/summary"}));
    // Per the rule above, this evaluates "x/su" itself, so the query is still "su".
    manager->handleKey("Backspace", 4, "x/su");
    EXPECT_TRUE(manager->isShowing());
    EXPECT_EQ(manager->currentQuery(), "su");
}

TEST_F(SlashCommandAutocompleteManagerTest, WithoutItsPageTheManagerKeepsStateButTouchesNothing) {
    auto manager = makeManager();
    // An unavailable page receives no prevent-default or replacement, though the manager still
    // tracks the query and keeps showing.
    page->available = false;
    manager->processInput("see /secretquery", 16, false);
    manager->processInput("/", 1, false);
    EXPECT_TRUE(manager->isShowing());
    manager->handleKey("Enter", 1, "/");
    EXPECT_TRUE(page->preventDefault.empty());
    EXPECT_TRUE(page->replacements.empty());
    EXPECT_TRUE(manager->isShowing());
    // Enter cannot finish without the page, so the manager logs an invalid state instead of
    // replacing.
    EXPECT_TRUE(logs.contains("3", "[SlashAutocomplete] Cannot select command - invalid state"));
    // The typed query is not logged either.
    EXPECT_FALSE(logs.containsText("secretquery"));
}

TEST_F(SlashCommandAutocompleteManagerTest, GoingAwayGivesThePageItsKeysBackAndIgnoresLateCompletions) {
    auto manager = makeManager();
    manager->processInput("/", 1, false);
    manager->handleKey("Enter", 1, "/");
    ASSERT_EQ(page->replacements.size(), 1u);
    auto completion = page->replacements[0].completion;
    manager.reset();
    // The replacement's completion outlives the manager; calling it afterwards must do nothing.
    completion();  // the manager is gone: nothing happens
    // Destroying the manager turns prevent-default off through the main loop, so the page gets its
    // keys back.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return page->preventDefault.size() == 2; }));
    EXPECT_EQ(page->preventDefault, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace tavrin

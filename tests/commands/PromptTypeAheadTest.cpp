#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/PromptTypeAhead.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Readiness = TypeAheadPage::Readiness;

// A page that answers when the test says.
class AnsweringPage : public TypeAheadPage {
public:
    void takeKeyboard(const Question& question, std::function<void(Readiness)> done) override {
        questions.push_back(question);
        owed.push_back(std::move(done));
    }
    bool hasKeyboard() const override { return false; }
    void answer(Readiness readiness) {
        auto done = std::move(owed.front());
        owed.erase(owed.begin());
        ++answered;
        done(readiness);
    }
    std::vector<std::function<void(Readiness)>> owed;
    std::vector<Question> questions;
    int answered = 0;
};

// Keys held by a window: letters stand for them here; what was handed on reached the page.
class Keys : public HeldKeys {
public:
    std::size_t count() const override { return held.size(); }
    void handOn() override {
        page += held;
        held.clear();
    }
    void drop() override { held.clear(); }
    std::string held;
    std::string page;
};

// A summon's hold: the page, the keys its window holds, and the type-ahead between them.
struct Summon {
    explicit Summon(std::chrono::milliseconds patience = PromptTypeAhead::defaultPatience, bool withPage = true)
        : typeAhead(patience) {
        if (withPage) typeAhead.setPage(page);
        typeAhead.hold(keys);
    }
    // Keys the window held, which tells the type-ahead.
    void type(const std::string& typed) {
        keys->held += typed;
        typeAhead.keyHeld();
    }
    std::shared_ptr<AnsweringPage> page = std::make_shared<AnsweringPage>();
    std::shared_ptr<Keys> keys = std::make_shared<Keys>();
    PromptTypeAhead typeAhead;
};

TEST(PromptTypeAheadTest, KeysHeldFromTheSummonReachThePageInOrderOnceItsPromptHasTheKeyboard) {
    Summon summon;
    auto& page = summon.page;
    EXPECT_TRUE(page->owed.empty()) << "nothing is asked of the page before a key or the window's activation";

    summon.type("ab");
    ASSERT_EQ(page->owed.size(), 1u) << "a held key asks the page to take the keyboard";
    summon.type("c");
    EXPECT_EQ(page->owed.size(), 1u) << "one question at a time";
    // Loading, or loaded without its prompt yet: nothing goes in, and the page is asked again.
    page->answer(Readiness::notYet);
    EXPECT_EQ(summon.keys->page, "");
    EXPECT_TRUE(summon.typeAhead.holding());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !page->owed.empty(); }, 10s));
    summon.keys->held += "d";
    page->answer(Readiness::notYet);
    summon.typeAhead.pageLoaded();
    ASSERT_EQ(page->owed.size(), 1u) << "a finished load asks at once";
    page->answer(Readiness::ready);
    EXPECT_EQ(summon.keys->page, "abcd") << "typed while the page was asked: handed on after the others";
    EXPECT_FALSE(summon.typeAhead.holding()) << "once the page took everything, keys go to it directly";

    // Only the hold's first question gives the prompt the keyboard wherever the page had it; each
    // tells how long after its last arrival the page may still draw its prompt.
    ASSERT_EQ(page->questions.size(), 3u);
    EXPECT_TRUE(page->questions[0].firstOfHold);
    EXPECT_FALSE(page->questions[1].firstOfHold);
    EXPECT_FALSE(page->questions[2].firstOfHold);
    EXPECT_EQ(page->questions[2].promptPatience, PromptTypeAhead::defaultPatience);
    summon.typeAhead.hold(summon.keys);
    summon.type("e");
    ASSERT_EQ(page->questions.size(), 4u);
    EXPECT_TRUE(page->questions[3].firstOfHold) << "the next hold's first question";
}

// The hold has a clock of its own. When it runs out, the keys go to the page as it stands, as the
// keyboard would have sent them, whether or not the page answered; the log counts them and never
// says them. An answer that comes after that is ignored, and the next hold asks the page anew.
TEST(PromptTypeAheadTest, TheHoldEndsByItsOwnClockWhetherOrNotThePageAnswers) {
    testing::LogCapture log;
    // A page that does not answer in time (busy, or hung).
    Summon summon(300ms);
    auto& page = summon.page;
    summon.type("secret");
    ASSERT_EQ(page->owed.size(), 1u);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !summon.typeAhead.holding(); }, 10s));
    EXPECT_EQ(summon.keys->count(), 0u);
    EXPECT_EQ(summon.keys->page, "secret") << "typed into the page's window: nothing is dropped";
    EXPECT_TRUE(log.containsText("6 keys handed to it as it stands")) << "the give-up counts the keys";
    EXPECT_FALSE(log.containsText("secret")) << "and never logs them";

    // The next summon's hold, while the first answer is still on its way.
    summon.typeAhead.hold(summon.keys);
    summon.type("ab");
    ASSERT_EQ(page->owed.size(), 2u) << "the next hold asks the page again";
    page->answer(Readiness::notYet);  // the first question's answer, come late
    EXPECT_EQ(page->owed.size(), 1u) << "a late answer asks nothing more";
    EXPECT_TRUE(summon.typeAhead.holding()) << "a late answer is no answer to this hold";
    page->answer(Readiness::ready);
    EXPECT_EQ(summon.keys->page, "secretab");
    EXPECT_FALSE(summon.typeAhead.holding());

    // A page that keeps loading is asked again and again until the same give-up.
    Summon loading(300ms);
    loading.keys->held += "x";
    loading.typeAhead.deliver();
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            if (!loading.page->owed.empty()) loading.page->answer(Readiness::notYet);
            return !loading.typeAhead.holding();
        },
        10s));
    EXPECT_GT(loading.page->answered, 1);
    EXPECT_EQ(loading.keys->page, "x");
}

// The answer to a question of a hold that has given up says nothing of the page now: a page that
// was ready then may be loading again. It hands nothing on and ends no hold, whether the next
// hold has asked its own question yet or not.
TEST(PromptTypeAheadTest, AnAnswerToAnEndedHoldsQuestionIsNoAnswerToTheNextHold) {
    struct Case {
        const char* name;
        bool nextHoldAsked;
    };
    for (const Case& c :
         {Case{"while the next hold's question is owed", true}, Case{"before the next hold has asked", false}}) {
        SCOPED_TRACE(c.name);
        Summon summon(300ms);
        auto& page = summon.page;
        summon.type("x");
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !summon.typeAhead.holding(); }, 10s));
        ASSERT_EQ(summon.keys->page, "x") << "given up, with its question unanswered";

        summon.typeAhead.hold(summon.keys);
        if (c.nextHoldAsked) summon.type("ab");
        page->answer(Readiness::ready);  // the ended hold's question, answered late
        EXPECT_TRUE(summon.typeAhead.holding());
        EXPECT_EQ(summon.keys->page, "x") << "keys were handed to a page that has not said it can take them";
        if (c.nextHoldAsked) {
            ASSERT_EQ(page->owed.size(), 1u);
            page->answer(Readiness::ready);
            EXPECT_EQ(summon.keys->page, "xab");
        }
        summon.typeAhead.release();
    }
}

TEST(PromptTypeAheadTest, KeysGoWithTheirWindowOrTheirPage) {
    Summon windowGone;
    windowGone.type("ab");
    windowGone.typeAhead.release();
    EXPECT_FALSE(windowGone.typeAhead.holding());
    EXPECT_EQ(windowGone.keys->count(), 0u) << "the window went";

    Summon pageGone;
    pageGone.type("ab");
    pageGone.page->answer(Readiness::gone);
    EXPECT_FALSE(pageGone.typeAhead.holding());
    EXPECT_EQ(pageGone.keys->count(), 0u);
    EXPECT_EQ(pageGone.keys->page, "");

    // Without a page there is nowhere to hold them for.
    Summon noPage(PromptTypeAhead::defaultPatience, false);
    noPage.type("a");
    EXPECT_FALSE(noPage.typeAhead.holding());
    EXPECT_EQ(noPage.keys->count(), 0u);
}

}  // namespace
}  // namespace tavrin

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
    void takeKeyboard(std::function<void(Readiness)> done) override { owed.push_back(std::move(done)); }
    bool hasKeyboard() const override { return false; }
    void answer(Readiness readiness) {
        auto done = std::move(owed.front());
        owed.erase(owed.begin());
        ++answered;
        done(readiness);
    }
    std::vector<std::function<void(Readiness)>> owed;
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

TEST(PromptTypeAheadTest, KeysHeldFromTheSummonReachThePageInOrderOnceItsPromptHasTheKeyboard) {
    auto page = std::make_shared<AnsweringPage>();
    auto keys = std::make_shared<Keys>();
    PromptTypeAhead typeAhead;
    typeAhead.setPage(page);
    typeAhead.hold(keys);
    EXPECT_TRUE(page->owed.empty()) << "nothing is asked of the page before a key or the window's activation";

    keys->held += "ab";
    typeAhead.keyHeld();
    ASSERT_EQ(page->owed.size(), 1u) << "a held key asks the page to take the keyboard";
    keys->held += "c";
    typeAhead.keyHeld();
    EXPECT_EQ(page->owed.size(), 1u) << "one question at a time";
    // Loading, or loaded without its prompt yet: nothing goes in, and the page is asked again.
    page->answer(Readiness::notYet);
    EXPECT_EQ(keys->page, "");
    EXPECT_TRUE(typeAhead.holding());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !page->owed.empty(); }, 10s));
    keys->held += "d";
    page->answer(Readiness::notYet);
    typeAhead.pageLoaded();
    ASSERT_EQ(page->owed.size(), 1u) << "a finished load asks at once";
    page->answer(Readiness::ready);
    EXPECT_EQ(keys->page, "abcd") << "typed while the page was asked: handed on after the others";
    EXPECT_FALSE(typeAhead.holding()) << "once the page took everything, keys go to it directly";
}

TEST(PromptTypeAheadTest, TheHoldEndsByItsOwnClockWhetherOrNotThePageAnswers) {
    testing::LogCapture log;
    // A page that never answers (it never heard of the window's activation, or hangs).
    auto silent = std::make_shared<AnsweringPage>();
    auto keys = std::make_shared<Keys>();
    PromptTypeAhead typeAhead(300ms);
    typeAhead.setPage(silent);
    typeAhead.hold(keys);
    keys->held += "secret";
    typeAhead.keyHeld();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !typeAhead.holding(); }, 10s));
    EXPECT_EQ(keys->count(), 0u);
    EXPECT_EQ(keys->page, "");
    EXPECT_TRUE(log.containsText("6 keys dropped")) << "the give-up counts the keys";
    EXPECT_FALSE(log.containsText("secret")) << "and never logs them";

    // A page that keeps loading is asked again and again until the same give-up.
    auto loading = std::make_shared<AnsweringPage>();
    PromptTypeAhead patient(300ms);
    patient.setPage(loading);
    patient.hold(keys);
    keys->held += "x";
    patient.deliver();
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            if (!loading->owed.empty()) loading->answer(Readiness::notYet);
            return !patient.holding();
        },
        10s));
    EXPECT_GT(loading->answered, 1);
    EXPECT_EQ(keys->page, "");
}

TEST(PromptTypeAheadTest, KeysGoWithTheirWindowOrTheirPage) {
    const auto keysFor = [](const std::function<void(PromptTypeAhead&, AnsweringPage&)>& end) {
        auto page = std::make_shared<AnsweringPage>();
        auto keys = std::make_shared<Keys>();
        PromptTypeAhead typeAhead;
        typeAhead.setPage(page);
        typeAhead.hold(keys);
        keys->held += "ab";
        typeAhead.keyHeld();
        end(typeAhead, *page);
        EXPECT_FALSE(typeAhead.holding());
        return keys;
    };
    EXPECT_EQ(keysFor([](PromptTypeAhead& typeAhead, AnsweringPage&) { typeAhead.release(); })->count(), 0u)
        << "the window went";
    auto gone = keysFor([](PromptTypeAhead&, AnsweringPage& page) { page.answer(Readiness::gone); });
    EXPECT_EQ(gone->count(), 0u);
    EXPECT_EQ(gone->page, "");

    // Without a page there is nowhere to hold them for.
    auto keys = std::make_shared<Keys>();
    PromptTypeAhead typeAhead;
    typeAhead.hold(keys);
    keys->held += "a";
    typeAhead.keyHeld();
    EXPECT_FALSE(typeAhead.holding());
    EXPECT_EQ(keys->count(), 0u);
}

}  // namespace
}  // namespace tavrin

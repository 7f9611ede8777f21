#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/PromptTypeAhead.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// A page that answers when the test says: what it was asked to type, and the answers it owes.
class AnsweringPage : public TypeAheadPage {
public:
    void typeAhead(const std::string& keys, std::function<void(bool)> done) override {
        asked.push_back(keys);
        owed.push_back(std::move(done));
    }
    bool hasKeyboard() const override { return false; }
    // Answers the oldest question; a page that took the keys has them in its prompt.
    void answer(bool typed) {
        auto done = std::move(owed.front());
        owed.erase(owed.begin());
        if (typed) prompt += asked[answered];
        ++answered;
        done(typed);
    }
    std::vector<std::string> asked;
    std::vector<std::function<void(bool)>> owed;
    std::string prompt;
    std::size_t answered = 0;
};

TEST(PromptTypeAheadTest, KeysHeldFromTheSummonReachThePageInTheOrderTyped) {
    auto page = std::make_shared<AnsweringPage>();
    PromptTypeAhead typeAhead;
    typeAhead.setPage(page);
    typeAhead.hold();
    typeAhead.keep("he");
    typeAhead.keep("l");
    EXPECT_TRUE(page->asked.empty()) << "nothing goes to the page before it may take the keyboard";

    typeAhead.deliver();
    ASSERT_EQ(page->asked, std::vector<std::string>{"hel"});
    // Typed while the page was being asked: held, and sent after what it took.
    typeAhead.keep("lo\b\n");
    page->answer(true);
    ASSERT_EQ(page->asked.size(), 2u);
    EXPECT_EQ(page->asked[1], "lo\b\n");
    EXPECT_TRUE(typeAhead.holding());
    page->answer(true);
    EXPECT_EQ(page->prompt, "hello\b\n");
    EXPECT_FALSE(typeAhead.holding()) << "once the page took everything, keys go to it directly";
    EXPECT_TRUE(typeAhead.held().empty());
}

TEST(PromptTypeAheadTest, APageStillLoadingIsAskedAgainOnceLoadedAndAtLastGivenUp) {
    auto page = std::make_shared<AnsweringPage>();
    PromptTypeAhead typeAhead;
    typeAhead.setPage(page);
    typeAhead.hold();
    typeAhead.keep("abc");
    typeAhead.deliver();
    page->answer(false);
    EXPECT_TRUE(typeAhead.holding());
    EXPECT_EQ(typeAhead.held(), "abc") << "a loading page takes nothing";
    typeAhead.keep("d");
    typeAhead.pageLoaded();
    ASSERT_EQ(page->asked.size(), 2u);
    EXPECT_EQ(page->asked[1], "abcd");
    page->answer(true);
    EXPECT_EQ(page->prompt, "abcd");
    EXPECT_FALSE(typeAhead.holding());

    // A page that never loads is asked again now and then, and given up once patience runs out.
    PromptTypeAhead impatient(300ms);
    impatient.setPage(page);
    impatient.hold();
    impatient.keep("xyz");
    impatient.deliver();
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            if (!page->owed.empty()) page->answer(false);
            return !impatient.holding();
        },
        10s));
    EXPECT_GT(page->asked.size(), 3u) << "asked again while it loaded";
    EXPECT_TRUE(impatient.held().empty());
}

TEST(PromptTypeAheadTest, WithoutAPageOrBeforeTheSummonNothingIsHeld) {
    PromptTypeAhead typeAhead;
    typeAhead.deliver();
    EXPECT_FALSE(typeAhead.holding());
    typeAhead.hold();
    typeAhead.keep("a");
    typeAhead.deliver();  // no page to take them: the hold ends rather than keeping the keyboard
    EXPECT_FALSE(typeAhead.holding());
    EXPECT_TRUE(typeAhead.held().empty());
}

}  // namespace
}  // namespace tavrin

#include <gtest/gtest.h>

#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

TEST(NotificationNames, TheNineNamesAreTheirOwnTexts) {
    namespace n = notifications;
    EXPECT_STREQ(n::focusPromptField, "focusPromptField");
    EXPECT_STREQ(n::hotkeyToggleTriggered, "hotkeyToggleTriggered");
    EXPECT_STREQ(n::slashCommandsDidChange, "slashCommandsDidChange");
    EXPECT_STREQ(n::activeProfileDidChange, "activeProfileDidChange");
    EXPECT_STREQ(n::webContentDidSync, "webContentDidSync");
    EXPECT_STREQ(n::bookmarksDidChange, "bookmarksDidChange");
    EXPECT_STREQ(n::globalHotkeyDidChange, "globalHotkeyDidChange");
    EXPECT_STREQ(n::windowModeDidChange, "windowModeDidChange");
    EXPECT_STREQ(n::hideUltraUpsellDidChange, "hideUltraUpsellDidChange");
}

TEST(NotificationCenter, APostNobodyObservesIsNotKeptForLaterObservers) {
    auto& center = NotificationCenter::defaultCenter();
    center.post("testUnobserved");
    int calls = 0;
    auto token = center.observe("testUnobserved", [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    center.post("testUnobserved");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, EveryObserverOfTheNameIsCalledAndOnlyThose) {
    auto& center = NotificationCenter::defaultCenter();
    int first = 0, second = 0, other = 0;
    auto a = center.observe("testBoth", [&] { ++first; });
    auto b = center.observe("testBoth", [&] { ++second; });
    auto c = center.observe("testOther", [&] { ++other; });
    center.post("testBoth");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(other, 0);
}

TEST(NotificationCenter, ObserversAreReleasedWithTheirOwner) {
    auto& center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        auto token = center.observe("testOwner", [&] { ++calls; });
        center.post("testOwner");
    }
    center.post("testOwner");
    EXPECT_EQ(calls, 1);

    struct Owner : sigc::trackable {
        int calls = 0;
        void handle() { ++calls; }
    };
    auto owner = std::make_unique<Owner>();
    center.connect("testOwner", sigc::mem_fun(*owner, &Owner::handle));
    center.post("testOwner");
    EXPECT_EQ(owner->calls, 1);
    owner.reset();
    center.post("testOwner");  // must not reach the destroyed owner
}

TEST(NotificationCenter, AHandlerMayStopObservingDuringThePost) {
    auto& center = NotificationCenter::defaultCenter();
    int calls = 0;
    auto token = std::make_unique<ObserverToken>();
    *token = center.observe("testSelfRemoval", [&] {
        ++calls;
        token->release();
    });
    center.post("testSelfRemoval");
    center.post("testSelfRemoval");
    EXPECT_EQ(calls, 1);
}

TEST(MainQueue, AsyncRunsAfterTheCallInTheOrderStarted) {
    std::vector<int> order;
    MainQueue::async([&] { order.push_back(1); });
    MainQueue::async([&] { order.push_back(2); });
    MainQueue::async([&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainQueue, AfterWaitsForItsDelayAndCanBeCancelled) {
    const auto start = std::chrono::steady_clock::now();
    bool ran = false;
    bool cancelledRan = false;
    MainQueue::after(60ms, [&] { ran = true; });
    auto cancelled = MainQueue::after(10ms, [&] { cancelledRan = true; });
    cancelled.disconnect();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return ran; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
    EXPECT_FALSE(cancelledRan);
}

// Something that is ready at every turn of the loop at `priority`, as GTK's redraws (120) and the
// web engine's work (100) are while a page animates and drawing takes longer than a frame.
class BusyLoop {
public:
    explicit BusyLoop(int priority)
        : source_(g_idle_add_full(
              priority, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr)) {}
    ~BusyLoop() { g_source_remove(source_); }
    BusyLoop(const BusyLoop&) = delete;
    BusyLoop& operator=(const BusyLoop&) = delete;

private:
    guint source_;
};

// Turns the loop at most `turns` times, without waiting, until `done` holds.
template <typename Done>
bool turnUntil(Done done, int turns = 100) {
    for (int turn = 0; turn < turns && !done(); ++turn) g_main_context_iteration(nullptr, FALSE);
    return done();
}

TEST(MainQueue, ATaskRunsWhateverTheLoopIsBusyWith) {
    for (const int priority : {G_PRIORITY_HIGH_IDLE, G_PRIORITY_HIGH_IDLE + 20, G_PRIORITY_DEFAULT_IDLE}) {
        SCOPED_TRACE("busy at priority " + std::to_string(priority));
        BusyLoop busy(priority);
        std::vector<int> ran;
        for (int task = 1; task <= 3; ++task) MainQueue::async([&ran, task] { ran.push_back(task); });
        auto cancelled = MainQueue::async([&ran] { ran.push_back(0); });
        cancelled.disconnect();
        EXPECT_TRUE(turnUntil([&] { return ran.size() >= 3; })) << "the tasks waited behind the busy loop";
        EXPECT_EQ(ran, (std::vector<int>{1, 2, 3})) << "in the order started, the cancelled one not at all";
    }
}

// A task that needs its widgets laid out and drawn first waits for the loop to be idle: behind
// the redraws, however long they go on.
TEST(MainQueue, ATaskAfterLayoutWaitsUntilTheLoopIsIdle) {
    bool ran = false;
    {
        BusyLoop redraws(G_PRIORITY_HIGH_IDLE + 20);
        MainQueue::afterLayout([&ran] { ran = true; });
        EXPECT_FALSE(turnUntil([&] { return ran; }));
    }
    EXPECT_TRUE(turnUntil([&] { return ran; }));
}

TEST(ScheduledTask, ReplacingCancellingAndDestroying) {
    int runs = 0;
    ScheduledTask task;
    task.schedule(10ms, [&] { runs += 1; });
    task.schedule(20ms, [&] { runs += 10; });  // replaces the first
    EXPECT_TRUE(task.isPending());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return runs != 0; }));
    EXPECT_EQ(runs, 10);

    task.schedule(10ms, [&] { runs += 100; });
    task.cancel();
    EXPECT_FALSE(task.isPending());
    {
        ScheduledTask scoped;
        scoped.schedule(10ms, [&] { runs += 1000; });
    }
    ScheduledTask moved;
    {
        ScheduledTask source;
        source.schedule(10ms, [&] { runs += 10000; });
        moved = std::move(source);
    }
    testing::runMainLoopFor(60ms);
    EXPECT_EQ(runs, 10010);
}

TEST(LifetimeGuard, CallbacksRunOnlyWhileTheOwnerLives) {
    int calls = 0;
    auto guard = std::make_unique<LifetimeGuard>();
    auto callback = guard->wrap([&] { ++calls; });
    std::function<void(int)> withArgument = guard->wrap(std::function<void(int)>([&](int n) { calls += n; }));
    callback();
    withArgument(10);
    EXPECT_EQ(calls, 11);
    guard.reset();
    callback();
    withArgument(10);
    EXPECT_EQ(calls, 11);
}

}  // namespace
}  // namespace tavrin

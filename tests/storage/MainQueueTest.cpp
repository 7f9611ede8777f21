#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <vector>

#include "core/MainQueue.hpp"

namespace tavrin {
namespace {

// Something that is ready at every turn of the loop at `priority`, as GTK's redraws (120) and the
// web engine's work (100) are while a page animates and drawing takes longer than a frame.
class BusyLoop {
public:
    explicit BusyLoop(int priority)
        : source_(g_idle_add_full(priority, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr)) {}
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

TEST(MainQueueTest, ATaskRunsWhateverTheLoopIsBusyWith) {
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
TEST(MainQueueTest, ATaskAfterLayoutWaitsUntilTheLoopIsIdle) {
    bool ran = false;
    {
        BusyLoop redraws(G_PRIORITY_HIGH_IDLE + 20);
        MainQueue::afterLayout([&ran] { ran = true; });
        EXPECT_FALSE(turnUntil([&] { return ran; }));
    }
    EXPECT_TRUE(turnUntil([&] { return ran; }));
}

}  // namespace
}  // namespace tavrin

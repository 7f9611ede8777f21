/*
 * Tests how a manager of on-screen notices lists each notice, gives it a fresh identifier and
 * removes it after its own duration or when dismissed. Each test builds its own manager, calls
 * show, which returns the identifier, and then reads toasts(), hasPendingDismissal and the change
 * signal. Timed removal happens only while the real main loop runs, so the timed tests drive it
 * with runMainLoopUntil or runMainLoopFor. The last test destroys a manager while its timer is
 * still pending.
 */
#include <gtest/gtest.h>

#include <set>

#include "storage/ToastManager.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Scans toasts() in order for a matching id; the main-loop waits use it as their stop condition.
bool listed(const ToastManager& manager, const std::string& id) {
    for (const auto& item : manager.toasts()) {
        if (item.id == id) return true;
    }
    return false;
}

// Short durations on the real main loop stand in for the 3, 5 and 8 seconds of the callers.
TEST(ToastManager, ANewManagerIsEmpty) {
    ToastManager manager;
    EXPECT_TRUE(manager.toasts().empty());
}

TEST(ToastManager, ShowListsTheNoticeWithItsFields) {
    ToastManager manager;
    int pressed = 0;
    // Arguments in order: title, action label, highlight flag, action callback, secondary label,
    // secondary callback and duration in seconds; the returned id names the notice in later calls.
    const std::string id = manager.show(
        "Bookmark added", "Rename", true, [&] { ++pressed; }, "Organize", [&] { pressed += 10; }, 5.0);
    ASSERT_EQ(manager.toasts().size(), 1u);
    const ToastItem& item = manager.toasts().front();
    EXPECT_EQ(item.id, id);
    EXPECT_EQ(item.title, "Bookmark added");
    EXPECT_EQ(item.actionLabel, "Rename");
    EXPECT_TRUE(item.isActionHighlighted);
    EXPECT_EQ(item.secondaryActionLabel, "Organize");
    EXPECT_EQ(item.duration, 5.0);
    EXPECT_TRUE(item.hasAction());
    EXPECT_TRUE(item.hasSecondaryAction());
    // A notice that has just been shown already has a removal timer armed.
    EXPECT_TRUE(manager.hasPendingDismissal(id));
    // Pressing an action does not dismiss the notice.
    item.action();
    item.secondaryAction();
    // 1 from the first button plus 10 from the second gives 11, so each callback ran exactly once
    // and is bound to its own button.
    EXPECT_EQ(pressed, 11);
    EXPECT_EQ(manager.toasts().size(), 1u);
}

TEST(ToastManager, ANoticeWithALabelButNoCallbackIsListedWithoutItsButton) {
    ToastManager manager;
    // Both labels are given, but the callbacks are empty, so hasAction and hasSecondaryAction
    // report false.
    manager.show("Saved", "Undo", false, {}, std::nullopt, {}, 3.0);
    ASSERT_EQ(manager.toasts().size(), 1u);
    EXPECT_FALSE(manager.toasts().front().hasAction());
    EXPECT_FALSE(manager.toasts().front().hasSecondaryAction());
}

TEST(ToastManager, EveryNoticeGetsAFreshIdentifier) {
    ToastManager manager;
    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i)
        ids.insert(manager.show("Same title", std::nullopt, false, {}, std::nullopt, {}, 60.0));
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(manager.toasts().size(), 20u);
}

TEST(ToastManager, TwoNoticesAreListedOldestFirstAndEachGoesAfterItsOwnDuration) {
    ToastManager manager;
    const auto start = Clock::now();
    const std::string first = manager.show("First", std::nullopt, false, {}, std::nullopt, {}, 0.30);
    const std::string second = manager.show("Second", std::nullopt, false, {}, std::nullopt, {}, 0.10);
    ASSERT_EQ(manager.toasts().size(), 2u);
    EXPECT_EQ(manager.toasts()[0].title, "First");
    EXPECT_EQ(manager.toasts()[1].title, "Second");

    // runMainLoopUntil returns false if the predicate is still unmet after 5 seconds, and ASSERT
    // then stops the test instead of letting it hang.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !listed(manager, second); }, 5s));
    const auto secondGone = Clock::now() - start;
    // Measured from before both shows, so it holds only if the second notice waited its full 0.10
    // s rather than going early.
    EXPECT_GE(secondGone, 100ms);
    EXPECT_TRUE(listed(manager, first));
    // After the timer has fired, the manager no longer counts a pending dismissal for that id.
    EXPECT_FALSE(manager.hasPendingDismissal(second));

    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager.toasts().empty(); }, 5s));
    EXPECT_GE(Clock::now() - start, 300ms);
    EXPECT_FALSE(manager.hasPendingDismissal(first));
}

TEST(ToastManager, DismissingEarlyRemovesAtOnceAndTheTimerThenDoesNothing) {
    ToastManager manager;
    std::vector<bool> changes;
    // Each change carries a flag: true when a notice was appended and false when one was removed.
    manager.signalChanged().connect([&](bool appended) { changes.push_back(appended); });
    const std::string id = manager.show("Gone soon", std::nullopt, false, {}, std::nullopt, {}, 0.10);
    const std::string other = manager.show("Stays", std::nullopt, false, {}, std::nullopt, {}, 60.0);

    manager.dismiss(id);
    EXPECT_FALSE(listed(manager, id));
    EXPECT_FALSE(manager.hasPendingDismissal(id));
    // Two shows and then one dismissal give true, true, false, in that order.
    EXPECT_EQ(changes, (std::vector<bool>{true, true, false}));

    // A new notice shown after the dismissal is not hit by the old timer.
    const std::string later = manager.show("Later", std::nullopt, false, {}, std::nullopt, {}, 60.0);
    // 250 ms is longer than the 0.10 s timer of the dismissed notice, so that timer has had time
    // to fire.
    testing::runMainLoopFor(250ms);
    EXPECT_TRUE(listed(manager, other));
    EXPECT_TRUE(listed(manager, later));
    // The only change after the dismissal is the append of "Later", which makes four; the stale
    // timer removed nothing and signalled nothing.
    EXPECT_EQ(changes.size(), 4u);
}

TEST(ToastManager, DismissingAnUnknownIdentifierChangesNothing) {
    ToastManager manager;
    const std::string id = manager.show("Shown", std::nullopt, false, {}, std::nullopt, {}, 60.0);
    int changes = 0;
    manager.signalChanged().connect([&](bool) { ++changes; });
    manager.dismiss("00000000-0000-4000-8000-000000000000");
    // Only this first dismissal of a real id signals; the call before it and the repeat after it
    // leave the count at 1.
    manager.dismiss(id);
    manager.dismiss(id);
    EXPECT_TRUE(manager.toasts().empty());
    EXPECT_EQ(changes, 1);
}

TEST(ToastManager, DismissTakesTheIdentifierOfAListedItem) {
    ToastManager manager;
    manager.show("One", std::nullopt, false, {}, std::nullopt, {}, 60.0);
    manager.show("Two", std::nullopt, false, {}, std::nullopt, {}, 60.0);
    manager.show("Three", std::nullopt, false, {}, std::nullopt, {}, 60.0);
    // Removing the first entry keeps the remaining two in the order they were shown.
    manager.dismiss(manager.toasts()[0].id);
    ASSERT_EQ(manager.toasts().size(), 2u);
    EXPECT_EQ(manager.toasts()[0].title, "Two");
    EXPECT_EQ(manager.toasts()[1].title, "Three");
}

TEST(ToastManager, AZeroDurationGoesOnTheNextTurnOfTheLoop) {
    ToastManager manager;
    manager.show("Flash", std::nullopt, false, {}, std::nullopt, {}, 0.0);
    // Even with a duration of zero, the notice is still listed right after show returns; it is
    // removed only once the loop runs.
    EXPECT_EQ(manager.toasts().size(), 1u);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager.toasts().empty(); }, 2s));
}

TEST(ToastManager, AnActionMayDismissItsOwnNotice) {
    ToastManager manager;
    std::string id;
    // The lambda captures id by reference, so by the time the action runs it sees the identifier
    // that show returned.
    id = manager.show(
        "Undo?", "Undo", false, [&] { manager.dismiss(id); }, std::nullopt, {}, 60.0);
    // The callback is invoked through the listed item and removes that same notice during the
    // call.
    manager.toasts().front().action();
    EXPECT_TRUE(manager.toasts().empty());
}

TEST(ToastManager, PendingTimersEndWithTheirManager) {
    auto manager = std::make_unique<ToastManager>();
    manager->show("Orphan", std::nullopt, false, {}, std::nullopt, {}, 0.02);
    // The manager is destroyed before its 20 ms timer is due, and the loop then runs well past
    // that time; the test passes as long as nothing crashes.
    manager.reset();
    testing::runMainLoopFor(80ms);
    SUCCEED();
}

}  // namespace
}  // namespace tavrin

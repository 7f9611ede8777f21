/*
 * Tests WorkspacesViewModel over the workspace table, using SlashCommandsTestHome only for its
 * temporary home and profile database. The fixture inserts workspaces straight through the
 * repository, finds listed ones by name and reads pinned names back from the table, so checks
 * compare the model with what is stored. The tests cover the cap of five pins, counted in the
 * table rather than in a model's loaded list; deletion by value and by offsets; and failures that
 * set an error message while leaving the list as it was until it is dismissed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SlashCommandsTestHome.hpp"
#include "commands/WorkspacesViewModel.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin {
namespace {

using Strings = std::vector<std::string>;

class WorkspacesViewModelTest : public ::testing::Test {
protected:
    std::shared_ptr<DatabaseManager> database() { return home.database(); }

    void add(const std::string& name, bool pinned = false, std::size_t panels = 1) {
        Workspace workspace;
        workspace.name = name;
        // panels sets how many URLs the workspace holds.
        workspace.urls.assign(panels, "https://example.invalid/app");
        workspace.isPinned = pinned;
        database()->workspaceRepository().save(workspace);
    }
    Workspace listed(const WorkspacesViewModel& model, const std::string& name) {
        for (const auto& workspace : model.workspaces()) {
            if (workspace.name == name) return workspace;
        }
        ADD_FAILURE() << "no workspace " << name;
        return {};
    }
    Strings pinnedInTable() {
        Strings names;
        for (const auto& workspace : database()->workspaceRepository().fetchAll()) {
            if (workspace.isPinned) names.push_back(workspace.name);
        }
        return names;
    }

    testing::SlashCommandsTestHome home;
};

TEST_F(WorkspacesViewModelTest, PinsStopAtFiveCountedInTheTable) {
    for (const char* name : {"a", "b", "c", "d"}) add(name, true);
    add("e");
    add("f");
    WorkspacesViewModel model(database());
    // Loaded with four pins at construction and not reloaded before its toggle.
    WorkspacesViewModel stale(database());  // loaded now, never again

    // "e" becomes the fifth pin.
    model.togglePin(listed(model, "e"));
    EXPECT_EQ(model.pinnedCount(), 5u);
    EXPECT_EQ(pinnedInTable(), (Strings{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(model.errorMessage(), std::nullopt);

    // The sixth pin is refused, from the current list and from a stale one alike.
    model.togglePin(listed(model, "f"));
    EXPECT_EQ(model.errorMessage(), "Maximum of 5 pinned workspaces reached.");
    EXPECT_EQ(stale.pinnedCount(), 4u);
    // stale still counts four, but the refusal is decided by the table, and afterwards stale shows
    // five.
    stale.togglePin(listed(stale, "f"));
    EXPECT_EQ(stale.errorMessage(), "Maximum of 5 pinned workspaces reached.");
    EXPECT_EQ(stale.pinnedCount(), 5u);  // the refusal showed the stored state
    EXPECT_EQ(pinnedInTable(), (Strings{"a", "b", "c", "d", "e"}));

    // A stale copy stores what the user saw: pinning an already pinned one keeps it pinned.
    Workspace seenUnpinned = listed(model, "a");
    // This copy says unpinned, so toggling stores pinned; "a" is already pinned, the count does
    // not grow, and no error is set.
    seenUnpinned.isPinned = false;
    model.clearErrorMessage();
    model.togglePin(seenUnpinned);
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_EQ(pinnedInTable(), (Strings{"a", "b", "c", "d", "e"}));

    // Unpinning is never refused; then a pin fits again.
    model.togglePin(listed(model, "a"));
    model.togglePin(listed(model, "f"));
    EXPECT_EQ(pinnedInTable(), (Strings{"b", "c", "d", "e", "f"}));
    EXPECT_EQ(model.pinnedCount(), 5u);
}

TEST_F(WorkspacesViewModelTest, DeletesLeaveTheListAndTheTable) {
    for (const char* name : {"a", "b", "c", "d"}) add(name);
    WorkspacesViewModel model(database());
    const Workspace b = listed(model, "b");
    model.deleteWorkspace(b);
    model.deleteWorkspace(b);  // no longer listed: nothing changes
    // After "b" is gone the list is a, c, d; offsets 0 and 2 remove "a" and "d", the repeated 2
    // counts once, and "c" is left.
    model.deleteAtOffsets({2, 0, 2});
    Strings names;
    for (const auto& workspace : model.workspaces()) names.push_back(workspace.name);
    EXPECT_EQ(names, Strings{"c"});
    // Reloading shows that the table matches the list.
    model.load();
    EXPECT_EQ(model.workspaces().size(), 1u);
    EXPECT_EQ(model.errorMessage(), std::nullopt);
}

TEST_F(WorkspacesViewModelTest, FailuresKeepTheListAndStayUntilDismissed) {
    add("kept", false, 3);
    WorkspacesViewModel model(database());
    ASSERT_EQ(model.workspaces().size(), 1u);
    EXPECT_EQ(model.workspaces().front().urls.size(), 3u);
    // With the table dropped, every later statement on it fails.
    database()->dbQueue()->write([](DatabaseConnection& db) { db.execute("DROP TABLE workspace"); });

    model.load();
    EXPECT_EQ(model.errorMessage(), "Failed to load workspaces.");
    EXPECT_EQ(model.workspaces().size(), 1u);
    // The pin is neither stored nor shown, and the message names the workspace.
    model.togglePin(model.workspaces().front());
    EXPECT_EQ(model.errorMessage(), "Failed to toggle pin for workspace kept.");
    EXPECT_FALSE(model.workspaces().front().isPinned);
    model.deleteWorkspace(model.workspaces().front());
    EXPECT_EQ(model.errorMessage(), "Failed to delete workspace kept.");
    EXPECT_EQ(model.workspaces().size(), 1u);
    model.clearErrorMessage();
    EXPECT_EQ(model.errorMessage(), std::nullopt);
}

}  // namespace
}  // namespace tavrin

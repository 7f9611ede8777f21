#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "storage/Workspace.hpp"

namespace tavrin {

class DatabaseManager;

// The saved workspaces of one profile, for the workspace lists: loads, deletes and pins them.
// At most `maxPinnedWorkspaces` may be pinned; the limit is counted in the database, so a
// stale list can neither exceed it nor store the opposite of what the user saw. Failures are
// logged and reported in `errorMessage`, which only the view clears. Loads when made.
class WorkspacesViewModel {
public:
    static constexpr std::size_t maxPinnedWorkspaces = 5;

    // The database of the surface's profile; throws std::invalid_argument without one.
    explicit WorkspacesViewModel(std::shared_ptr<DatabaseManager> databaseManager);

    // By name, as last loaded and edited since.
    const std::vector<Workspace>& workspaces() const { return workspaces_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void clearErrorMessage();

    // Reads the list again; a failure keeps the list and sets the message.
    void load();
    // Deletes the workspace's row and takes it off the list.
    void deleteWorkspace(const Workspace& workspace);
    // Deletes the rows at these positions of the list (each in its own write); every position
    // leaves the list, and a failed one comes back at the next load.
    void deleteAtOffsets(const std::vector<std::size_t>& offsets);
    // Pins the workspace when the user saw it unpinned, unpins it otherwise. A refused pin
    // (the limit reached) or a failed write reloads the list and sets the message.
    void togglePin(const Workspace& workspace);
    // The pinned workspaces of the list.
    std::size_t pinnedCount() const;

    // Fires after any change of `workspaces` or `errorMessage`.
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    void fail(std::string message);

    std::shared_ptr<DatabaseManager> databaseManager_;
    std::vector<Workspace> workspaces_;
    std::optional<std::string> errorMessage_;
    sigc::signal<void()> changed_;
};

}  // namespace tavrin

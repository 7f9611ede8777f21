#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "storage/Workspace.hpp"

namespace tavrin {

class DatabaseManager;

// The saved workspaces of a profile (the active one when made without a database).
class WorkspacesViewModel {
public:
    static constexpr std::size_t maxPinned = 5;

    explicit WorkspacesViewModel(std::shared_ptr<DatabaseManager> databaseManager = nullptr);

    const std::vector<Workspace>& workspaces() const { return workspaces_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

    void loadWorkspaces();
    void deleteWorkspace(const Workspace& workspace);
    // Refused while `maxPinned` others are pinned.
    bool togglePin(const Workspace& workspace);

    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    std::shared_ptr<DatabaseManager> databaseManager_;
    std::vector<Workspace> workspaces_;
    std::optional<std::string> errorMessage_;
    sigc::signal<void()> changed_;
};

}  // namespace tavrin

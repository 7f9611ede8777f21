#include "commands/WorkspacesViewModel.hpp"

#include <algorithm>

#include "storage/DatabaseManager.hpp"
#include "core/Logger.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {

WorkspacesViewModel::WorkspacesViewModel(std::shared_ptr<DatabaseManager> databaseManager)
    : databaseManager_(databaseManager ? std::move(databaseManager)
                                       : DatabaseManager::forProfile(ProfileManager::shared().activeProfileId())) {
    loadWorkspaces();
}

void WorkspacesViewModel::loadWorkspaces() {
    try {
        workspaces_ = databaseManager_->workspaceRepository().fetchAll();
        errorMessage_.reset();
    } catch (const std::exception& error) {
        Logger::shared().error(std::string("Failed to load workspaces: ") + error.what());
        errorMessage_ = "Failed to load workspaces";
    }
    changed_.emit();
}

void WorkspacesViewModel::deleteWorkspace(const Workspace& workspace) {
    try {
        databaseManager_->workspaceRepository().remove(workspace);
    } catch (const std::exception& error) {
        Logger::shared().error(std::string("Failed to delete workspace: ") + error.what());
        errorMessage_ = "Failed to delete workspace";
    }
    loadWorkspaces();
}

bool WorkspacesViewModel::togglePin(const Workspace& workspace) {
    if (!workspace.id) return false;
    if (!workspace.isPinned) {
        auto pinned =
            std::count_if(workspaces_.begin(), workspaces_.end(), [](const Workspace& w) { return w.isPinned; });
        if (static_cast<std::size_t>(pinned) >= maxPinned) return false;
    }
    try {
        databaseManager_->workspaceRepository().togglePin(*workspace.id);
    } catch (const std::exception& error) {
        Logger::shared().error(std::string("Failed to pin workspace: ") + error.what());
        return false;
    }
    loadWorkspaces();
    return true;
}

}  // namespace tavrin

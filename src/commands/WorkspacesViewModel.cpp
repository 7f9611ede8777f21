/*
 * Keeps the profile's workspace list in memory and sends each user action to the workspace
 * repository first, changing the list only as far as the write allows. Every change of the list or
 * of the error message emits `changed_`, once per action. Failures are logged with the exception's
 * text and shown through `fail` with a shorter message.
 */
#include "commands/WorkspacesViewModel.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/Logger.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {
namespace {

void logError(const std::string& text, const std::exception& error) { Logger::shared().error(text + error.what()); }

}  // namespace

// The throw sits inside the initializer, so a null manager never reaches `load`.
WorkspacesViewModel::WorkspacesViewModel(std::shared_ptr<DatabaseManager> databaseManager)
    : databaseManager_(databaseManager
                           ? std::move(databaseManager)
                           : throw std::invalid_argument("WorkspacesViewModel needs its profile's database")) {
    load();
}

void WorkspacesViewModel::clearErrorMessage() {
    if (!errorMessage_) return;
    errorMessage_.reset();
    changed_.emit();
}

void WorkspacesViewModel::fail(std::string message) {
    errorMessage_ = std::move(message);
    changed_.emit();
}

void WorkspacesViewModel::load() {
    try {
        workspaces_ = databaseManager_->workspaceRepository().fetchAll();
    } catch (const std::exception& error) {
        logError("Failed to load workspaces: ", error);
        fail("Failed to load workspaces.");
        return;
    }
    changed_.emit();
}

void WorkspacesViewModel::deleteWorkspace(const Workspace& workspace) {
    try {
        databaseManager_->workspaceRepository().remove(workspace);
    } catch (const std::exception& error) {
        logError("Failed to delete workspace " + workspace.name + ": ", error);
        fail("Failed to delete workspace " + workspace.name + ".");
        return;
    }
    // Matched by id, not by position: a workspace missing from the list is still deleted in the
    // database, but nothing is emitted.
    auto found = std::find_if(workspaces_.begin(), workspaces_.end(),
                              [&](const Workspace& listed) { return listed.id == workspace.id; });
    if (found == workspaces_.end()) return;
    workspaces_.erase(found);
    changed_.emit();
}

void WorkspacesViewModel::deleteAtOffsets(const std::vector<std::size_t>& offsets) {
    // Offsets are sorted, made unique and cut to the list's size: {3, 1, 1, 9} on a list of four
    // becomes {1, 3}.
    std::vector<std::size_t> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    sorted.erase(std::remove_if(sorted.begin(), sorted.end(), [&](std::size_t i) { return i >= workspaces_.size(); }),
                 sorted.end());
    if (sorted.empty()) return;
    for (auto offset : sorted) {
        const Workspace& workspace = workspaces_[offset];
        try {
            databaseManager_->workspaceRepository().remove(workspace);
        } catch (const std::exception& error) {
            logError("Failed to delete workspace " + workspace.name + ": ", error);
            // A failure here only sets the message; the single emit below reports it together with
            // the list change.
            errorMessage_ = "Failed to delete workspace " + workspace.name + ".";
        }
    }
    // Erasing from the highest offset down keeps the lower offsets pointing at the same rows: 3
    // goes before 1.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        workspaces_.erase(workspaces_.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    changed_.emit();
}

void WorkspacesViewModel::togglePin(const Workspace& workspace) {
    // The new state is the opposite of what the caller's copy shows, not of the list's entry, and
    // the repository is given the limit to check.
    const bool pinned = !workspace.isPinned;
    if (!workspace.id) return;
    bool stored = false;
    try {
        stored = databaseManager_->workspaceRepository().setPinned(*workspace.id, pinned, maxPinnedWorkspaces);
    } catch (const std::exception& error) {
        logError("Failed to toggle pin for workspace " + workspace.name + ": ", error);
        // The list shows the stored state again; the message names what failed.
        load();
        fail("Failed to toggle pin for workspace " + workspace.name + ".");
        return;
    }
    if (!stored) {
        // Reloading before `fail` lets the pin message replace any message that a failed reload
        // would set.
        load();
        fail("Maximum of " + std::to_string(maxPinnedWorkspaces) + " pinned workspaces reached.");
        return;
    }
    auto found = std::find_if(workspaces_.begin(), workspaces_.end(),
                              [&](const Workspace& listed) { return listed.id == workspace.id; });
    if (found != workspaces_.end()) found->isPinned = pinned;
    changed_.emit();
}

std::size_t WorkspacesViewModel::pinnedCount() const {
    return static_cast<std::size_t>(
        std::count_if(workspaces_.begin(), workspaces_.end(), [](const Workspace& w) { return w.isPinned; }));
}

}  // namespace tavrin

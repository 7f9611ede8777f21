/*
 * Turns a footer's save request into a stored workspace. It trims the name, takes the split-panel
 * model's current addresses and writes them through the database's workspace repository. Each
 * result, stored or refused, is reported as a SaveOutcome whose text the sheet can show.
 */
#include "windows/MainWindowFooterViewModel.hpp"

#include "core/TextTrim.hpp"
#include "core/Logger.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/Workspace.hpp"
#include "storage/database/DatabaseError.hpp"
#include "windows/SplitPanelViewModel.hpp"

namespace tavrin {

MainWindowFooterViewModel::MainWindowFooterViewModel(std::shared_ptr<SplitPanelViewModel> panels,
                                                     std::shared_ptr<DatabaseManager> database)
    : panels_(std::move(panels)), database_(std::move(database)) {}

bool MainWindowFooterViewModel::canSave(const std::string& name) { return !trimmed(name).empty(); }

MainWindowFooterViewModel::SaveOutcome MainWindowFooterViewModel::saveWorkspace(const std::string& name) const {
    const auto& log = Logger::shared();
    Workspace workspace;
    workspace.name = trimmed(name);
    // A blank name gives the default outcome: not saved, with an empty problem, and nothing is
    // logged.
    if (workspace.name.empty()) return {};
    workspace.urls = panels_->currentAddresses();
    if (workspace.urls.empty()) {
        log.warning("Attempted to save a workspace with no open panels or URLs.");
        return {false, "No panel shows a page yet, so there is nothing to save."};
    }
    workspace.isPinned = false;
    try {
        database_->workspaceRepository().save(workspace);
    } catch (const DatabaseError& error) {
        log.error(std::string("Failed to save workspace: ") + error.what());
        // A constraint failure is read as the name being taken. Example: saving a second workspace
        // named Work reports that "Work" already exists.
        if (error.resultCode() == DatabaseError::constraintCode) {
            return {false, "A workspace named \"" + workspace.name + "\" already exists. Choose another name."};
        }
        return {false, std::string("The workspace could not be saved: ") + error.what()};
    } catch (const std::exception& error) {
        log.error(std::string("Failed to save workspace: ") + error.what());
        return {false, std::string("The workspace could not be saved: ") + error.what()};
    }
    log.info("Successfully saved a workspace");
    return {true, {}};
}

}  // namespace tavrin

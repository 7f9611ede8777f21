#pragma once

#include <memory>
#include <string>

namespace tavrin {

class DatabaseManager;
class SplitPanelViewModel;

// The rules of a main window's footer: saving the window's panels as a workspace of the
// window's profile. Main thread only.
class MainWindowFooterViewModel {
public:
    MainWindowFooterViewModel(std::shared_ptr<SplitPanelViewModel> panels, std::shared_ptr<DatabaseManager> database);

    // Whether `name` can name a workspace (not blank).
    static bool canSave(const std::string& name);
    // Stores the panels' current addresses, in panel order, as a new workspace under the trimmed
    // name. False when nothing was stored: a blank name, no page with an address, or a failed write
    // (logged).
    bool saveWorkspace(const std::string& name) const;

private:
    std::shared_ptr<SplitPanelViewModel> panels_;
    std::shared_ptr<DatabaseManager> database_;
};

}  // namespace tavrin

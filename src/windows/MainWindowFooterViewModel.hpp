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

    // What became of a save: stored, or the reason in words the sheet shows (none for a blank
    // name, which the sheet never sends).
    struct SaveOutcome {
        bool saved = false;
        std::string problem;
    };

    // Whether `name` can name a workspace (not blank).
    static bool canSave(const std::string& name);
    // Stores the panels' current addresses, in panel order, as a new workspace under the trimmed
    // name. Nothing is stored for a blank name, when no page has an address yet, or when the
    // write fails (a name already taken, a database error); each failure is logged.
    SaveOutcome saveWorkspace(const std::string& name) const;

private:
    std::shared_ptr<SplitPanelViewModel> panels_;
    std::shared_ptr<DatabaseManager> database_;
};

}  // namespace tavrin

#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include "library/BookmarkOrganizeAction.hpp"
#include "library/BookmarkRenameAction.hpp"
#include "export/ExportFormat.hpp"
#include "export/PDFExportStyle.hpp"
#include "library/views/BookmarkSheets.hpp"
#include "storage/ProfileRecord.hpp"
#include "ui/FooterActionsConfig.hpp"
#include "ui/SheetHost.hpp"
#include "windows/MainWindowFooterViewModel.hpp"
#include "windows/views/WindowServices.hpp"

namespace tavrin {

class AppSetup;
class DatabaseManager;
class FooterActionsView;
class ScreenshotManager;
class SplitPanelViewModel;
class ToastManager;

// The bar at the bottom of a main window: its Settings button, the number of panels, the menu
// of the user's other profiles and the shared footer actions bar with the window's
// configuration. Its buttons start the window's actions; it owns the sheets they open over the
// window (save workspace, shortcuts, slash commands, workspaces, export).
class MainWindowFooterView : public Gtk::Box {
public:
    using ExportConversation = std::function<void(ExportFormat, const PDFExportStyle&)>;

    static constexpr const char* saveSheetTitle = "Save Workspace";
    static constexpr const char* workspaceNamePlaceholder = "Workspace Name (e.g., 'Work', 'Research')";

    // The footer bar configuration of every main window.
    static FooterActionsConfig windowConfig();

    MainWindowFooterView(const WindowServices& services, std::shared_ptr<SplitPanelViewModel> viewModel,
                         std::shared_ptr<AppSetup> appSetup, std::shared_ptr<DatabaseManager> databaseManager,
                         std::shared_ptr<ToastManager> toastManager, ExportConversation exportConversation);
    ~MainWindowFooterView() override;

    // The name typed in the save-workspace sheet.
    const std::string& newWorkspaceName() const { return newWorkspaceName_; }
    void setNewWorkspaceName(const std::string& name);
    void showSaveSheet();
    bool isShowingSaveSheet() const { return saveSheet_ != nullptr; }
    // Stores the panels' current addresses, in panel order, as a new workspace of the window's
    // profile under the typed name. The sheet closes and the name empties only when it was
    // stored; otherwise the sheet stays with the name and tells why.
    void saveWorkspace();
    // The reason the last save failed, as the save sheet shows it; empty after a success.
    const std::string& saveProblem() const { return saveProblem_; }

    // The footer's sheets; the workspaces sheet lists the window profile's workspaces
    // and opens one in this window.
    void showShortcutsSheet();
    void showSlashCommandsSheet();
    void showWorkspacesSheet();
    void showExportOptionsSheet();
    // Ctrl+D on the focused panel's page, with the new bookmark's sheets over the window.
    void toggleBookmark();
    // The sheet shown, or nullptr: "shortcuts", "slashCommands", "workspaces", "exportOptions".
    Gtk::Window* sheet(const std::string& name) const { return sheets_.sheet(name); }
    // A new window of `profile` on the Gemini origin.
    void openProfileWindow(const ProfileRecord& profile);

    FooterActionsView* actionsBar() const { return actionsBar_; }
    Gtk::Label& panelCountLabel() { return panelCount_; }
    Gtk::MenuButton& profileMenu() { return profileMenu_; }
    Gtk::Button& settingsButton() { return settings_; }

private:
    void refreshPanels();
    void refreshProfiles();
    void closeSaveSheet();

    WindowServices services_;
    std::shared_ptr<SplitPanelViewModel> viewModel_;
    MainWindowFooterViewModel footerModel_;
    std::shared_ptr<AppSetup> appSetup_;
    std::shared_ptr<DatabaseManager> databaseManager_;
    std::shared_ptr<ToastManager> toastManager_;
    ExportConversation exportConversation_;
    std::string newWorkspaceName_;
    std::string saveProblem_;

    Gtk::Button settings_;
    Gtk::Label panelCount_;
    Gtk::MenuButton profileMenu_;
    FooterActionsView* actionsBar_ = nullptr;
    std::unique_ptr<Gtk::Window> saveSheet_;
    // The slash-command or workspace list over the window.
    Gtk::Entry* saveSheetEntry_ = nullptr;
    Gtk::Label* saveSheetProblem_ = nullptr;
    SheetHost sheets_{*this};
    std::unique_ptr<BookmarkSheets> bookmarkSheets_;
    sigc::connection panelsConnection_;
    sigc::connection profilesConnection_;
};

}  // namespace tavrin

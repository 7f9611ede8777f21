#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include "app/views/MenuBarPresentation.hpp"
#include "bridge/MenuBarFooterViewModel.hpp"
#include "core/MainQueue.hpp"
#include "export/ExportFormat.hpp"
#include "export/PDFExportStyle.hpp"
#include "library/views/BookmarkSheets.hpp"
#include "storage/Workspace.hpp"
#include "ui/FooterActionsView.hpp"
#include "ui/SheetHost.hpp"

namespace tavrin {

class DatabaseManager;
class SharedCommandActions;
class ToastManager;
class WebViewStore;

// The footer under the menu-bar page: the footer bar with the menu-bar configuration (its
// buttons start the presentation's actions) and the sheets those actions open there. The
// sheets close when the application loses the focus to another program.
class MenuBarFooterView : public Gtk::Box {
public:
    using ExportConversation = std::function<void(ExportFormat, const PDFExportStyle&)>;

    // `environment`: the presentation's pin state; `exportConversation`: what the export sheet's
    // Export button starts on the page.
    MenuBarFooterView(std::shared_ptr<WebViewStore> webViewStore, std::shared_ptr<ToastManager> toastManager,
                      std::shared_ptr<DatabaseManager> databaseManager, MenuBarPresentation presentation, FooterActionsView::Environment environment,
                      std::shared_ptr<const SharedCommandActions> commands, ExportConversation exportConversation,
                      std::function<void(const std::string&)> onSwitchProfile = {});
    ~MenuBarFooterView() override;

    MenuBarFooterViewModel& viewModel() { return viewModel_; }
    FooterActionsView& actionsBar() { return *actionsBar_; }

    // Ctrl+D on the page, with the new bookmark's rename and organise sheets over the footer.
    void toggleBookmark();
    void showShortcutsSheet();
    void showSlashCommandsSheet();
    void showWorkspacesSheet();
    void showExportOptionsSheet();
    void closeSheets();
    // The sheet shown, or nullptr: "shortcuts", "slashCommands", "workspaces", "exportOptions".
    Gtk::Window* sheet(const std::string& name) const;

private:
    void present(const std::string& name, std::unique_ptr<Gtk::Window> window);
    void closeSheet(const std::string& name);
    void openWorkspace(const Workspace& workspace);
    void watchActivation(Gtk::Window& window);
    void closeSheetsIfDeactivated(bool confirmed);

    MenuBarFooterViewModel viewModel_;
    MenuBarPresentation presentation_;
    std::shared_ptr<const SharedCommandActions> commands_;
    ExportConversation exportConversation_;
    std::function<void(const std::string&)> onSwitchProfile_;
    FooterActionsView* actionsBar_ = nullptr;
    SheetHost sheets_{*this};
    std::unique_ptr<BookmarkSheets> bookmarkSheets_;
    std::vector<sigc::connection> activationConnections_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

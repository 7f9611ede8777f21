#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include "app/views/MenuBarPresentation.hpp"
#include "bridge/MenuBarFooterViewModel.hpp"
#include "ui/FooterActionsView.hpp"
#include "ui/SheetHost.hpp"
#include "export/ExportFormat.hpp"
#include "export/PDFExportStyle.hpp"
#include "library/BookmarkOrganizeAction.hpp"
#include "library/BookmarkRenameAction.hpp"
#include "library/views/BookmarkSheets.hpp"
#include "core/MainQueue.hpp"
#include "storage/Workspace.hpp"

namespace tavrin {

class SharedCommandActions;
class ToastManager;
class WebViewStore;

// The footer under the menu-bar page: the footer bar with the menu-bar configuration, wired to
// the one page of the presentation, and the four sheets the bar opens there.
class MenuBarFooterView : public Gtk::Box {
public:
    struct Surface {
        // Starts an export of the page (images included).
        std::function<void(ExportFormat, const PDFExportStyle&)> exportConversation;
        std::function<void()> toggleSidebar;
        BookmarkRenameAction bookmarkRenameAction;
        BookmarkOrganizeAction bookmarkOrganizeAction;
    };

    // `environment` is the presentation's (pin state, new window, settings, quitting, screenshot).
    MenuBarFooterView(std::shared_ptr<WebViewStore> webViewStore, std::shared_ptr<ToastManager> toastManager,
                      Surface surface, MenuBarPresentation presentation, FooterActionsView::Environment environment,
                      std::shared_ptr<const SharedCommandActions> commands,
                      std::function<void(const std::string&)> onSwitchProfile = {});
    ~MenuBarFooterView() override;

    MenuBarFooterViewModel& viewModel() { return viewModel_; }
    FooterActionsView& actionsBar() { return *actionsBar_; }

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

    MenuBarFooterViewModel viewModel_;
    Surface surface_;
    MenuBarPresentation presentation_;
    std::shared_ptr<const SharedCommandActions> commands_;
    std::function<void(const std::string&)> onSwitchProfile_;
    FooterActionsView* actionsBar_ = nullptr;
    SheetHost sheets_{*this};
    std::unique_ptr<BookmarkSheets> bookmarkSheets_;  // when the surface gives no bookmark actions
};

}  // namespace tavrin

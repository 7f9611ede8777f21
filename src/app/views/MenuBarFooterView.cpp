#include "app/views/MenuBarFooterView.hpp"

#include "bridge/SharedCommandActions.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/views/SlashCommandsListContent.hpp"
#include "commands/views/WorkspacesListContent.hpp"
#include "core/Logger.hpp"
#include "export/views/ExportOptionsView.hpp"
#include "platform/files/FileManagerReveal.hpp"
#include "settings/views/ShortcutsView.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/ToastManager.hpp"

namespace tavrin {

namespace {

// A focus change between two of our own windows passes through a moment where neither is
// active; the check waits this long for the next one to take the focus.
constexpr std::chrono::milliseconds deactivationSettle{150};
constexpr std::chrono::milliseconds deactivationConfirm{500};

}  // namespace

MenuBarFooterView::MenuBarFooterView(std::shared_ptr<WebViewStore> webViewStore,
                                     std::shared_ptr<ToastManager> toastManager,
                                     std::shared_ptr<DatabaseManager> databaseManager, ProfileManager& profiles,
                                     MenuBarPresentation presentation, FooterActionsView::Environment environment,
                                     std::shared_ptr<const SharedCommandActions> commands,
                                     ExportConversation exportConversation,
                                     std::function<void(const std::string&)> onSwitchProfile)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 4),
      viewModel_(std::move(webViewStore), std::move(toastManager), std::move(databaseManager)),
      presentation_(presentation.required()),
      commands_(std::move(commands)),
      exportConversation_(std::move(exportConversation)),
      onSwitchProfile_(std::move(onSwitchProfile)) {
    bookmarkSheets_ = std::make_unique<BookmarkSheets>(*this, viewModel_.databaseManager(), viewModel_.toastManager());
    FooterActionsView::Inputs inputs;
    inputs.config = FooterActionsConfig::menuBar();
    inputs.canAddPanel = true;
    inputs.profiles = &profiles;
    inputs.onSwitchProfile = [this, &profiles](const std::string& profileId) {
        if (onSwitchProfile_) {
            onSwitchProfile_(profileId);
        } else {
            profiles.switchProfile(profileId);
        }
    };
    actionsBar_ = Gtk::make_managed<FooterActionsView>(std::move(inputs), std::move(environment));
    append(*actionsBar_);
    signal_realize().connect([this]() {
        if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) watchActivation(*window);
    });
}

MenuBarFooterView::~MenuBarFooterView() {
    for (auto& connection : activationConnections_) connection.disconnect();
    closeSheets();
}

Gtk::Window* MenuBarFooterView::sheet(const std::string& name) const { return sheets_.sheet(name); }

void MenuBarFooterView::present(const std::string& name, std::unique_ptr<Gtk::Window> window) {
    watchActivation(*window);
    sheets_.present(name, std::move(window));
}

void MenuBarFooterView::closeSheet(const std::string& name) { sheets_.close(name); }

void MenuBarFooterView::closeSheets() { sheets_.closeAll(); }

void MenuBarFooterView::watchActivation(Gtk::Window& window) {
    // The presentation's window may be a new one at each show; the old ones' are gone.
    std::erase_if(activationConnections_, [](const sigc::connection& connection) { return !connection.connected(); });
    activationConnections_.push_back(window.property_is_active().signal_changed().connect([this]() {
        MainQueue::after(deactivationSettle, lifetime_.wrap([this]() { closeSheetsIfDeactivated(false); }));
    }));
}

// The application is deactivated when none of its windows has the focus any more: then the
// footer's sheets close, as they would on any other desktop program losing the focus. A sheet
// that is still on its way to the screen leaves no window active for a moment, so the state
// must hold at a second look before anything closes.
void MenuBarFooterView::closeSheetsIfDeactivated(bool confirmed) {
    for (auto* window : Gtk::Window::list_toplevels()) {
        if (window && window->get_visible() && window->is_active()) return;
    }
    bool any = false;
    for (const char* name : {"shortcuts", "slashCommands", "workspaces", "exportOptions"}) any = any || sheet(name);
    if (!any) return;
    if (!confirmed) {
        MainQueue::after(deactivationConfirm, lifetime_.wrap([this]() { closeSheetsIfDeactivated(true); }));
        return;
    }
    Logger::shared().info("[MenuBarFooterView] Application deactivated, closing the footer's sheets");
    closeSheets();
}

void MenuBarFooterView::toggleBookmark() {
    auto rename = bookmarkSheets_->renameAction();
    auto organize = bookmarkSheets_->organizeAction();
    viewModel_.toggleBookmark([rename](const std::string& id, const std::string& title) { rename(id, title); },
                              [organize](const std::string& id) { organize(id); });
}

void MenuBarFooterView::showShortcutsSheet() {
    auto* content = Gtk::make_managed<ShortcutsView>();
    present("shortcuts", SheetHost::makeSheetWindow("Keyboard Shortcuts", *content, 420, 520));
}

void MenuBarFooterView::showSlashCommandsSheet() {
    // A file that cannot be shown is told over the sheet, not in the popover under it.
    auto* content =
        Gtk::make_managed<SlashCommandsView>(viewModel_.databaseManager(), &FileManagerReveal::reportingFailures);
    present("slashCommands", SheetHost::makeSheetWindow(SlashCommandsView::title, *content, 420, 480));
}

void MenuBarFooterView::showWorkspacesSheet() {
    auto* content = Gtk::make_managed<WorkspacesView>(viewModel_.databaseManager(),
                                                      [this](const Workspace& workspace) { openWorkspace(workspace); });
    present("workspaces", SheetHost::makeSheetWindow(WorkspacesView::title, *content, 420, 420));
}

void MenuBarFooterView::showExportOptionsSheet() {
    auto sheet = std::make_unique<ExportOptionsView>(
        [this](ExportFormat format, const PDFExportStyle& style) {
            closeSheet("exportOptions");
            if (exportConversation_) exportConversation_(format, style);
        },
        [this]() { closeSheet("exportOptions"); });
    present("exportOptions", std::move(sheet));
}

void MenuBarFooterView::openWorkspace(const Workspace& workspace) {
    closeSheet("workspaces");
    presentation_.close();
    commands_->openWorkspaceWindow(workspace, viewModel_.databaseManager()->profileId());
}

}  // namespace tavrin

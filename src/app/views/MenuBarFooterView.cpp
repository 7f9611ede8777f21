#include "app/views/MenuBarFooterView.hpp"

#include "bridge/SharedCommandActions.hpp"
#include "ui/FooterActionsView.hpp"
#include "bridge/ProModelSwitch.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/views/SlashCommandsListContent.hpp"
#include "commands/views/WorkspacesListContent.hpp"
#include "export/views/ExportOptionsView.hpp"
#include "platform/files/FileManagerReveal.hpp"
#include "storage/DatabaseManager.hpp"
#include "settings/views/ShortcutsView.hpp"
#include "core/Logger.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "ui/WindowCloseKeys.hpp"

namespace tavrin {

MenuBarFooterView::MenuBarFooterView(std::shared_ptr<WebViewStore> webViewStore,
                                     std::shared_ptr<ToastManager> toastManager, Surface surface,
                                     MenuBarPresentation presentation, FooterActionsView::Environment environment,
                                     std::shared_ptr<const SharedCommandActions> commands,
                                     std::function<void(const std::string&)> onSwitchProfile)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 4),
      viewModel_(std::move(webViewStore), std::move(toastManager)),
      surface_(std::move(surface)),
      presentation_(presentation.required()),
      commands_(std::move(commands)),
      onSwitchProfile_(std::move(onSwitchProfile)) {
    if (!surface_.bookmarkRenameAction.action) {
        bookmarkSheets_ = std::make_unique<BookmarkSheets>(
            *this, DatabaseManager::forActiveProfile(), viewModel_.toastManager());
        surface_.bookmarkRenameAction = bookmarkSheets_->renameAction();
        surface_.bookmarkOrganizeAction = bookmarkSheets_->organizeAction();
    }
    FooterActionsView::Inputs inputs;
    inputs.config = FooterActionsConfig::menuBar();
    inputs.showShortcutsSheet = [this]() { showShortcutsSheet(); };
    inputs.showSlashCommandsSheet = [this]() { showSlashCommandsSheet(); };
    inputs.showWorkspacesSheet = [this]() { showWorkspacesSheet(); };
    inputs.canAddPanel = true;
    inputs.onCommandPalette = [this]() {
        presentation_.setCommandPaletteVisible(!presentation_.isCommandPaletteVisible());
    };
    inputs.onGemShortcut = [this](int digit) { viewModel_.handleDigitShortcut(digit); };
    inputs.onReload = [this]() { viewModel_.webViewStore()->reload(); };
    inputs.onSwitchModel = [this]() {
        if (viewModel_.webViewStore()->hasWebView()) ProModelSwitch::switchModel(viewModel_.webViewStore());
    };
    inputs.onToggleWebViewMenu = [this]() { viewModel_.webViewStore()->toggleSideMenu(); };
    inputs.onExportConversation = [this](ExportFormat format, const PDFExportStyle& style) {
        Logger::shared().info("[MenuBarFooterView] Export button clicked - format: " + std::string(rawValue(format)));
        if (surface_.exportConversation) surface_.exportConversation(format, style);
    };
    inputs.onExportConversationShortcut = [this]() { showExportOptionsSheet(); };
    inputs.onToggleBookmark = [this]() {
        auto rename = surface_.bookmarkRenameAction;
        auto organize = surface_.bookmarkOrganizeAction;
        viewModel_.toggleBookmark([rename](const std::string& id, const std::string& title) { rename(id, title); },
                                  [organize](const std::string& id) { organize(id); });
    };
    inputs.onFullscreen = [this]() { viewModel_.webViewStore()->toggleFullscreen(); };
    inputs.onToggleSidebar = [this]() {
        if (surface_.toggleSidebar) surface_.toggleSidebar();
    };
    inputs.onSwitchProfile = [this](const std::string& profileId) {
        if (onSwitchProfile_) {
            onSwitchProfile_(profileId);
        } else {
            ProfileManager::shared().switchProfile(profileId);
        }
    };
    actionsBar_ = Gtk::make_managed<FooterActionsView>(std::move(inputs), std::move(environment));
    append(*actionsBar_);
}

MenuBarFooterView::~MenuBarFooterView() { closeSheets(); }

Gtk::Window* MenuBarFooterView::sheet(const std::string& name) const { return sheets_.sheet(name); }

void MenuBarFooterView::present(const std::string& name, std::unique_ptr<Gtk::Window> window) {
    sheets_.present(name, std::move(window));
}

void MenuBarFooterView::closeSheet(const std::string& name) { sheets_.close(name); }

void MenuBarFooterView::closeSheets() { sheets_.closeAll(); }

void MenuBarFooterView::showShortcutsSheet() {
    auto* content = Gtk::make_managed<ShortcutsView>();
    present("shortcuts", SheetHost::makeSheetWindow("Keyboard Shortcuts", *content, 420, 520));
}

void MenuBarFooterView::showSlashCommandsSheet() {
    auto* content = Gtk::make_managed<SlashCommandsView>(
        DatabaseManager::forActiveProfile(),
        [](const std::filesystem::path& file) { FileManagerReveal::showItem(file); });
    present("slashCommands", SheetHost::makeSheetWindow(SlashCommandsView::title, *content, 420, 480));
}

void MenuBarFooterView::showWorkspacesSheet() {
    auto* content =
        Gtk::make_managed<WorkspacesView>(DatabaseManager::forActiveProfile(),
                                          [this](const Workspace& workspace) { openWorkspace(workspace); });
    present("workspaces", SheetHost::makeSheetWindow(WorkspacesView::title, *content, 420, 420));
}

void MenuBarFooterView::showExportOptionsSheet() {
    auto sheet = std::make_unique<ExportOptionsView>(
        [this](ExportFormat format, const PDFExportStyle& style) {
            closeSheet("exportOptions");
            if (surface_.exportConversation) surface_.exportConversation(format, style);
        },
        [this]() { closeSheet("exportOptions"); });
    present("exportOptions", std::move(sheet));
}

void MenuBarFooterView::openWorkspace(const Workspace& workspace) {
    closeSheet("workspaces");
    presentation_.close();
    commands_->openWorkspaceWindow(workspace, ProfileManager::shared().activeProfileId());
}

}  // namespace tavrin

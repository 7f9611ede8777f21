#include "app/views/MenuBarFooterView.hpp"

#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

#include "app/MenuBarManager.hpp"
#include "bridge/SharedCommandActions.hpp"
#include "ui/FooterActionsView.hpp"
#include "bridge/ProModelSwitch.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/SlashCommandsViewModel.hpp"
#include "commands/WorkspacesViewModel.hpp"
#include "commands/views/WorkspacesView.hpp"
#include "export/views/ExportOptionsView.hpp"
#include "settings/views/ShortcutsView.hpp"
#include "core/Logger.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {

namespace {

// The slash-command names of the active profile, until the slash-command page has its editor.
Gtk::Widget* makeSlashCommandsList() {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    box->set_margin(12);
    auto* title = Gtk::make_managed<Gtk::Label>("Slash Commands");
    title->add_css_class("title-3");
    title->set_halign(Gtk::Align::START);
    box->append(*title);
    auto* list = Gtk::make_managed<Gtk::ListBox>();
    list->set_selection_mode(Gtk::SelectionMode::NONE);
    auto viewModel = SlashCommandsViewModel::create();
    for (const auto& prompt : viewModel->slashCommandPrompts()) {
        auto* row = Gtk::make_managed<Gtk::Label>("/" + prompt.name);
        row->set_halign(Gtk::Align::START);
        row->set_margin(6);
        list->append(*row);
    }
    if (viewModel->slashCommandPrompts().empty()) {
        auto* empty = Gtk::make_managed<Gtk::Label>("No slash commands yet. Type \"/\" in the prompt to use them.");
        empty->set_margin(12);
        empty->set_wrap(true);
        list->append(*empty);
    }
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_vexpand(true);
    scroller->set_child(*list);
    box->append(*scroller);
    return box;
}

std::unique_ptr<Gtk::Window> makeSheetWindow(const std::string& title, Gtk::Widget& content, int width, int height) {
    auto window = std::make_unique<Gtk::Window>();
    window->set_title(title);
    window->set_modal(true);
    window->set_hide_on_close(true);
    window->set_default_size(width, height);
    window->set_child(content);
    return window;
}

}  // namespace

MenuBarFooterView::MenuBarFooterView(std::shared_ptr<WebViewStore> webViewStore,
                                     std::shared_ptr<ToastManager> toastManager, Surface surface,
                                     FooterActionsView::Environment environment,
                                     std::shared_ptr<const SharedCommandActions> commands,
                                     std::function<void(const std::string&)> onSwitchProfile)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 4),
      viewModel_(std::move(webViewStore), std::move(toastManager)),
      surface_(std::move(surface)),
      commands_(std::move(commands)),
      onSwitchProfile_(std::move(onSwitchProfile)) {
    if (!surface_.bookmarkRenameAction.action) {
        bookmarkSheets_ = std::make_unique<BookmarkSheets>(
            *this, DatabaseManager::forProfile(ProfileManager::shared().activeProfileId()), viewModel_.toastManager());
        surface_.bookmarkRenameAction = bookmarkSheets_->renameAction();
        surface_.bookmarkOrganizeAction = bookmarkSheets_->organizeAction();
    }
    FooterActionsView::Inputs inputs;
    inputs.config = MenuBarFooterViewModel::footerConfig();
    inputs.showShortcutsSheet = [this]() { showShortcutsSheet(); };
    inputs.showSlashCommandsSheet = [this]() { showSlashCommandsSheet(); };
    inputs.showWorkspacesSheet = [this]() { showWorkspacesSheet(); };
    inputs.canAddPanel = true;
    inputs.onCommandPalette = []() {
        auto& manager = MenuBarManager::shared();
        manager.setCommandPaletteVisible(!manager.isCommandPaletteVisible());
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

Gtk::Window* MenuBarFooterView::sheet(const std::string& name) const {
    for (const auto& [key, window] : sheets_) {
        if (key == name) return window.get();
    }
    return nullptr;
}

void MenuBarFooterView::present(const std::string& name, std::unique_ptr<Gtk::Window> window) {
    closeSheet(name);
    if (auto* parent = dynamic_cast<Gtk::Window*>(get_root())) window->set_transient_for(*parent);
    window->signal_close_request().connect(
        [this, name]() {
            MainQueue::async(lifetime_.wrap([this, name]() { closeSheet(name); }));
            return false;
        },
        false);
    window->present();
    sheets_.emplace_back(name, std::move(window));
}

void MenuBarFooterView::closeSheet(const std::string& name) {
    for (auto it = sheets_.begin(); it != sheets_.end(); ++it) {
        if (it->first != name) continue;
        auto window = std::move(it->second);
        sheets_.erase(it);
        window->hide();
        // Destroyed from the main loop, never inside one of its own handlers.
        MainQueue::async([held = std::shared_ptr<Gtk::Window>(std::move(window))]() {});
        return;
    }
}

void MenuBarFooterView::closeSheets() {
    while (!sheets_.empty()) closeSheet(sheets_.front().first);
}

void MenuBarFooterView::showShortcutsSheet() {
    auto* content = Gtk::make_managed<ShortcutsView>();
    present("shortcuts", makeSheetWindow("Keyboard Shortcuts", *content, 420, 520));
}

void MenuBarFooterView::showSlashCommandsSheet() {
    present("slashCommands", makeSheetWindow("Slash Commands", *makeSlashCommandsList(), 420, 420));
}

void MenuBarFooterView::showWorkspacesSheet() {
    auto* content = Gtk::make_managed<WorkspacesView>(std::make_shared<WorkspacesViewModel>(),
                                                      [this](const Workspace& workspace) { openWorkspace(workspace); });
    present("workspaces", makeSheetWindow("Workspaces", *content, 420, 420));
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
    MenuBarManager::shared().closePresentation();
    commands_->openWorkspaceWindow(workspace, ProfileManager::shared().activeProfileId());
}

}  // namespace tavrin

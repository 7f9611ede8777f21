#include "windows/views/MainWindowFooterView.hpp"

#include <gtkmm/image.h>
#include <gtkmm/popover.h>
#include <gtkmm/separator.h>
#include <gtkmm/shortcutcontroller.h>

#include "settings/views/ShortcutsView.hpp"
#include "ui/FooterActionsView.hpp"
#include "ui/SymbolIcons.hpp"
#include "bridge/PageShortcutActions.hpp"
#include "bridge/ScreenshotManager.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/views/SlashCommandsListContent.hpp"
#include "commands/views/WorkspacesListContent.hpp"
#include "export/ExportFormat.hpp"
#include "core/AppConstants.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/Logger.hpp"
#include "storage/ProfileManager.hpp"
#include "core/UserDefaults.hpp"
#include "platform/files/FileManagerReveal.hpp"
#include "windows/SplitPanelViewModel.hpp"
#include "windows/ToggleSidebarAction.hpp"

namespace tavrin {

FooterActionsConfig MainWindowFooterView::windowConfig() {
    FooterActionsConfig config;
    config.enableScreenshotButton = true;
    config.enableShortcutsButton = true;
    config.enableSlashCommandsButton = true;
    config.enableWorkspacesButton = true;
    config.enableSaveWorkspaceButton = true;
    config.enableNewTabButton = true;
    config.enableExportConversationButton = true;
    config.enableCommandPaletteShortcut = true;
    config.enableGemShortcuts = true;
    config.enableReloadShortcut = true;
    config.enableSwitchModelShortcut = true;
    config.enableFocusPanelShortcuts = true;
    config.enableClosePanelShortcut = true;
    config.enableCloseAllPanelsShortcut = true;
    config.enableToggleMenuShortcut = true;
    config.enableToggleBookmarkShortcut = true;
    config.enableExportConversationShortcut = true;
    config.enableFullscreenShortcut = true;
    config.enableToggleSidebarShortcut = true;
    config.horizontalPadding = 0;
    config.verticalPadding = 0;
    return config;
}

MainWindowFooterView::MainWindowFooterView(const WindowServices& services,
                                           std::shared_ptr<SplitPanelViewModel> viewModel,
                                           std::shared_ptr<AppSetup> appSetup,
                                           std::shared_ptr<DatabaseManager> databaseManager,
                                           std::shared_ptr<ToastManager> toastManager, WindowActions windowActions)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6),
      services_(services.required()),
      viewModel_(std::move(viewModel)),
      footerModel_(viewModel_, databaseManager),
      appSetup_(std::move(appSetup)),
      databaseManager_(std::move(databaseManager)),
      toastManager_(std::move(toastManager)),
      windowActions_(std::move(windowActions)) {
    add_css_class("tavrin-window-footer");
    set_margin_start(12);
    set_margin_end(12);
    set_margin_top(8);
    set_margin_bottom(8);

    settings_.set_child(*SymbolIcons::image("gearshape", 16));
    settings_.set_has_frame(false);
    settings_.set_focus_on_click(false);
    settings_.set_tooltip_text("Settings");
    settings_.signal_clicked().connect([this]() { services_.commands->showSettings(); });
    append(settings_);

    panelCount_.add_css_class("caption");
    panelCount_.add_css_class("dim-label");
    append(panelCount_);

    profileMenu_.set_has_frame(false);
    profileMenu_.set_always_show_arrow(false);
    profileMenu_.set_focus_on_click(false);
    append(profileMenu_);

    FooterActionsView::Inputs inputs;
    inputs.config = windowConfig();
    inputs.showShortcutsSheet = [this]() { showShortcutsSheet(); };
    inputs.showSlashCommandsSheet = [this]() { showSlashCommandsSheet(); };
    inputs.showWorkspacesSheet = [this]() { showWorkspacesSheet(); };
    inputs.onNewTab = [this]() { viewModel_->addPanel(appSetup_); };
    inputs.onSaveWorkspace = [this]() { showSaveSheet(); };
    inputs.canAddPanel = viewModel_->panels().size() < static_cast<size_t>(SplitPanelViewModel::maxPanels);
    inputs.onCommandPalette = windowActions_.onCommandPalette;
    inputs.onReload = windowActions_.onReload;
    inputs.onSwitchModel = windowActions_.onSwitchModel;
    inputs.onToggleWebViewMenu = [this]() {
        if (auto store = viewModel_->focusedPanel()) store->toggleSideMenu();
    };
    inputs.onFocusPanel = windowActions_.onFocusPanel;
    inputs.onClosePanel = windowActions_.onClosePanel;
    inputs.onCloseAllPanels = windowActions_.onCloseAllPanels;
    inputs.onExportConversation = [exportPage = windowActions_.onExportConversation](ExportFormat format,
                                                                                     const PDFExportStyle& style) {
        Logger::shared().info(std::string("[MainWindowFooterView] Export button clicked - format: ") +
                              (format == ExportFormat::json ? "json" : "pdf"));
        if (exportPage) exportPage(format, style);
    };
    inputs.onExportConversationShortcut = windowActions_.onExportConversationShortcut;
    // Ctrl+0..9 and Ctrl+D act on the focused panel's page, in the window's profile.
    inputs.onGemShortcut = [this](int digit) {
        MainQueue::async(
            [key = std::to_string(digit), store = viewModel_->focusedPanel(), database = databaseManager_,
             toasts = toastManager_]() { PageShortcutActions::handleDigitShortcut(key, store, database, toasts); });
    };
    if (!windowActions_.bookmarkRenameAction.action) {
        bookmarkSheets_ = std::make_unique<BookmarkSheets>(*this, databaseManager_, toastManager_);
        windowActions_.bookmarkRenameAction = bookmarkSheets_->renameAction();
        windowActions_.bookmarkOrganizeAction = bookmarkSheets_->organizeAction();
    }
    inputs.onToggleBookmark = [this]() {
        auto rename = windowActions_.bookmarkRenameAction;
        auto organize = windowActions_.bookmarkOrganizeAction;
        PageShortcutActions::toggleBookmark(
            viewModel_->focusedPanel(), databaseManager_, toastManager_,
            [rename](const std::string& id, const std::string& title) { rename(id, title); },
            [organize](const std::string& id) { organize(id); });
    };
    inputs.onFullscreen = [this]() {
        if (auto store = viewModel_->focusedPanel()) store->toggleFullscreen();
    };
    inputs.onToggleSidebar = [this]() { activate_action(ToggleSidebarAction::detailedActionName); };
    FooterActionsView::Environment environment;
    environment.showSettings = [this]() { services_.commands->showSettings(); };
    // Never the menu-bar page's tool: the screenshot belongs in this window's page.
    environment.takeScreenshot = [this]() { takeScreenshot(); };
    actionsBar_ = Gtk::make_managed<FooterActionsView>(std::move(inputs), std::move(environment));
    actionsBar_->set_hexpand(true);
    append(*actionsBar_);

    panelsConnection_ = viewModel_->signalPanelsChanged().connect([this]() { refreshPanels(); });
    profilesConnection_ = ProfileManager::shared().signalProfilesChanged().connect([this]() { refreshProfiles(); });
    // Ctrl+comma opens the settings, also while the page has the keyboard focus.
    keys_ = std::make_unique<RootKeyCapture>(*this, [this](guint keyval, Gdk::ModifierType state) {
        auto mods = state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::SHIFT_MASK |
                             Gdk::ModifierType::ALT_MASK | Gdk::ModifierType::SUPER_MASK);
        if (keyval != GDK_KEY_comma || mods != Gdk::ModifierType::CONTROL_MASK) return false;
        services_.commands->showSettings();
        return true;
    });
    refreshPanels();
    refreshProfiles();
}

MainWindowFooterView::~MainWindowFooterView() {
    keys_.reset();
    panelsConnection_.disconnect();
    profilesConnection_.disconnect();
    if (saveSheet_) saveSheet_->hide();
}

void MainWindowFooterView::takeScreenshot() {
    auto& screenshots = windowActions_.screenshotManager;
    if (!screenshots) {
        Logger::shared().warning("[MainWindowFooterView] No screenshot tool for this window");
        return;
    }
    screenshots->webViewStore = viewModel_->focusedPanel();
    screenshots->takeScreenshot();
}

void MainWindowFooterView::refreshPanels() {
    const auto count = viewModel_->panels().size();
    panelCount_.set_text(std::to_string(count) + " panels");
    panelCount_.set_visible(count >= 2);
    if (actionsBar_) actionsBar_->setCanAddPanel(count < static_cast<size_t>(SplitPanelViewModel::maxPanels));
}

void MainWindowFooterView::refreshProfiles() {
    auto& manager = ProfileManager::shared();
    const auto& profiles = manager.profiles();
    profileMenu_.set_visible(profiles.size() >= 2);

    auto mine = manager.profile(viewModel_->profileId());
    auto* face = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    face->set_margin_start(6);
    face->set_margin_end(6);
    face->set_margin_top(3);
    face->set_margin_bottom(3);
    face->append(*SymbolIcons::image(mine ? mine->iconName : "person.fill"));
    auto* name = Gtk::make_managed<Gtk::Label>(mine ? mine->name : "Unknown");
    name->add_css_class("caption");
    name->set_single_line_mode(true);
    face->append(*name);
    profileMenu_.set_child(*face);

    auto* items = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    auto* popover = Gtk::make_managed<Gtk::Popover>();
    for (const auto& profile : profiles) {
        if (profile.id == viewModel_->profileId()) continue;
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        row->append(*SymbolIcons::image(profile.iconName));
        row->append(*Gtk::make_managed<Gtk::Label>(profile.name));
        auto* item = Gtk::make_managed<Gtk::Button>();
        item->set_child(*row);
        item->set_has_frame(false);
        item->signal_clicked().connect([this, profile, popover]() {
            popover->popdown();
            openProfileWindow(profile);
        });
        items->append(*item);
    }
    items->append(*Gtk::make_managed<Gtk::Separator>());
    auto* manage = Gtk::make_managed<Gtk::Button>("Manage Profiles...");
    manage->set_has_frame(false);
    manage->signal_clicked().connect([this, popover]() {
        popover->popdown();
        services_.commands->openSettingsTab("profiles");
    });
    items->append(*manage);
    popover->set_child(*items);
    profileMenu_.set_popover(*popover);
}

void MainWindowFooterView::setNewWorkspaceName(const std::string& name) {
    newWorkspaceName_ = name;
    if (saveSheetEntry_ && saveSheetEntry_->get_text().raw() != name) saveSheetEntry_->set_text(name);
}

void MainWindowFooterView::showSaveSheet() {
    saveProblem_.clear();
    if (saveSheet_) {
        saveSheet_->present();
        return;
    }
    saveSheet_ = std::make_unique<Gtk::Window>();
    auto& sheet = *saveSheet_;
    sheet.set_title(saveSheetTitle);
    sheet.set_modal(true);
    sheet.set_resizable(false);
    if (auto* parent = dynamic_cast<Gtk::Window*>(get_root())) sheet.set_transient_for(*parent);

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 20);
    column->set_margin(12);
    column->set_size_request(300, -1);
    auto* heading = Gtk::make_managed<Gtk::Label>(saveSheetTitle);
    heading->add_css_class("title-2");
    column->append(*heading);
    saveSheetEntry_ = Gtk::make_managed<Gtk::Entry>();
    saveSheetEntry_->set_placeholder_text(workspaceNamePlaceholder);
    saveSheetEntry_->set_text(newWorkspaceName_);
    saveSheetEntry_->set_activates_default(true);
    column->append(*saveSheetEntry_);
    // Why the last attempt stored nothing; hidden until then.
    saveSheetProblem_ = Gtk::make_managed<Gtk::Label>(saveProblem_);
    saveSheetProblem_->add_css_class("error");
    saveSheetProblem_->set_wrap(true);
    saveSheetProblem_->set_max_width_chars(36);
    saveSheetProblem_->set_xalign(0);
    saveSheetProblem_->set_visible(!saveProblem_.empty());
    column->append(*saveSheetProblem_);
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    auto* save = Gtk::make_managed<Gtk::Button>("Save");
    save->add_css_class("suggested-action");
    buttons->append(*cancel);
    buttons->append(*space);
    buttons->append(*save);
    column->append(*buttons);
    sheet.set_child(*column);
    sheet.set_default_widget(*save);

    save->set_sensitive(MainWindowFooterViewModel::canSave(newWorkspaceName_));
    saveSheetEntry_->signal_changed().connect([this, save]() {
        newWorkspaceName_ = saveSheetEntry_->get_text();
        save->set_sensitive(MainWindowFooterViewModel::canSave(newWorkspaceName_));
    });
    auto cancelSheet = [this]() {
        closeSaveSheet();
        newWorkspaceName_.clear();
    };
    cancel->signal_clicked().connect(cancelSheet);
    save->signal_clicked().connect([this]() { saveWorkspace(); });
    auto keys = Gtk::ShortcutController::create();
    keys->add_shortcut(
        Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Escape),
                              Gtk::CallbackAction::create([cancelSheet](Gtk::Widget&, const Glib::VariantBase&) {
                                  MainQueue::async(cancelSheet);
                                  return true;
                              })));
    sheet.add_controller(keys);
    sheet.signal_close_request().connect(
        [this]() {
            MainQueue::async([this]() { closeSaveSheet(); });
            return true;
        },
        false);
    sheet.present();
}

void MainWindowFooterView::closeSaveSheet() {
    if (!saveSheet_) return;
    saveSheet_->hide();
    saveSheetEntry_ = nullptr;
    saveSheetProblem_ = nullptr;
    // Let go of the sheet once the event that closed it is over.
    auto* sheet = saveSheet_.release();
    MainQueue::async([sheet]() { delete sheet; });
}

void MainWindowFooterView::saveWorkspace() {
    if (!MainWindowFooterViewModel::canSave(newWorkspaceName_)) return;
    auto outcome = footerModel_.saveWorkspace(newWorkspaceName_);
    saveProblem_ = outcome.problem;
    if (saveSheetProblem_) {
        saveSheetProblem_->set_text(saveProblem_);
        saveSheetProblem_->set_visible(!saveProblem_.empty());
    }
    if (!outcome.saved) return;
    closeSaveSheet();
    newWorkspaceName_.clear();
}

void MainWindowFooterView::showShortcutsSheet() {
    sheets_.present("shortcuts",
                    SheetHost::makeSheetWindow("Keyboard Shortcuts", *Gtk::make_managed<ShortcutsView>(), 420, 520));
}

void MainWindowFooterView::showSlashCommandsSheet() {
    auto* content = Gtk::make_managed<SlashCommandsView>(
        databaseManager_, [](const std::filesystem::path& file) { FileManagerReveal::showItem(file); });
    sheets_.present("slashCommands", SheetHost::makeSheetWindow(SlashCommandsView::title, *content, 420, 480));
}

void MainWindowFooterView::showWorkspacesSheet() {
    // The window's own profile's workspaces, opened in this window.
    auto* content = Gtk::make_managed<WorkspacesView>(databaseManager_, [this](const Workspace& workspace) {
        sheets_.close("workspaces");
        viewModel_->loadWorkspace(workspace.urls, appSetup_);
    });
    sheets_.present("workspaces", SheetHost::makeSheetWindow(WorkspacesView::title, *content, 420, 420));
}

void MainWindowFooterView::openProfileWindow(const ProfileRecord& profile) {
    Workspace workspace;
    workspace.name = "Gemini";
    workspace.urls = {geminiHomeURL};
    workspace.isPinned = false;
    services_.commands->openWorkspaceWindow(workspace, profile.id);
}

}  // namespace tavrin

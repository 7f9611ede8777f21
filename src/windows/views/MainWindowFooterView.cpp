/*
 * Builds the window's bottom bar: a settings button, a panel counter, a profile menu and the
 * shared FooterActionsView. Two signal connections keep the bar in step with the split panel model
 * and the profile list, and the destructor disconnects them. The rest opens secondary windows: a
 * modal sheet that names and saves the current panels as a workspace, and keyed sheets in sheets_
 * for shortcuts, slash commands, saved workspaces and export options. Saving goes through
 * footerModel_, whose outcome decides whether the sheet closes or shows why nothing was stored.
 */
#include "windows/views/MainWindowFooterView.hpp"

#include "ui/AccessibleLabel.hpp"

#include <gtkmm/image.h>
#include <gtkmm/popover.h>
#include <gtkmm/separator.h>
#include <gtkmm/shortcutcontroller.h>

#include "export/views/ExportOptionsView.hpp"
#include "settings/views/ShortcutsView.hpp"
#include "ui/FooterActionsView.hpp"
#include "ui/SymbolIcons.hpp"
#include "bridge/PageShortcutActions.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/views/SlashCommandsListContent.hpp"
#include "commands/views/WorkspacesListContent.hpp"
#include "export/ExportFormat.hpp"
#include "core/AppConstants.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/Logger.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/ToastManager.hpp"
#include "core/UserDefaults.hpp"
#include "platform/files/FileManagerReveal.hpp"
#include "windows/SplitPanelViewModel.hpp"

namespace tavrin {

// Every footer button and shortcut is on, with zero padding because this bar sets its own margins.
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
                                           std::shared_ptr<ToastManager> toastManager,
                                           ExportConversation exportConversation)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6),
      services_(services.required()),
      viewModel_(std::move(viewModel)),
      footerModel_(viewModel_, databaseManager),
      appSetup_(std::move(appSetup)),
      databaseManager_(std::move(databaseManager)),
      toastManager_(std::move(toastManager)),
      exportConversation_(std::move(exportConversation)) {
    add_css_class("tavrin-window-footer");
    set_margin_start(12);
    set_margin_end(12);
    set_margin_top(8);
    set_margin_bottom(8);

    settings_.set_child(*SymbolIcons::image("gearshape", 16));
    settings_.set_has_frame(false);
    settings_.set_focus_on_click(false);
    settings_.set_tooltip_text("Settings");
    // A click fires the application's settings action by name, so the button needs no handler
    // here.
    settings_.set_detailed_action_name(std::string(AppShortcuts::settingsAction));
    append(settings_);

    panelCount_.add_css_class("caption");
    panelCount_.add_css_class("dim-label");
    append(panelCount_);

    profileMenu_.set_has_frame(false);
    profileMenu_.set_always_show_arrow(false);
    profileMenu_.set_focus_on_click(false);
    append(profileMenu_);

    bookmarkSheets_ = std::make_unique<BookmarkSheets>(*this, databaseManager_, toastManager_);
    FooterActionsView::Inputs inputs;
    inputs.config = windowConfig();
    // Only the starting value; refreshPanels keeps it current as panels come and go.
    inputs.canAddPanel = viewModel_->panels().size() < static_cast<size_t>(SplitPanelViewModel::maxPanels);
    FooterActionsView::Environment environment;
    actionsBar_ = Gtk::make_managed<FooterActionsView>(std::move(inputs), std::move(environment));
    actionsBar_->set_hexpand(true);
    append(*actionsBar_);

    // Both refreshes run right after connecting, so the counter, add button and profile menu match
    // the state at construction.
    panelsConnection_ = viewModel_->signalPanelsChanged().connect([this]() { refreshPanels(); });
    profilesConnection_ = services_.profiles->signalProfilesChanged().connect([this]() { refreshProfiles(); });
    refreshPanels();
    refreshProfiles();
}

MainWindowFooterView::~MainWindowFooterView() {
    panelsConnection_.disconnect();
    profilesConnection_.disconnect();
    // Hides a save sheet that is still open when the footer goes away.
    if (saveSheet_) saveSheet_->hide();
}

void MainWindowFooterView::toggleBookmark() {
    // Copies of both actions are taken so the callbacks given to toggleBookmark hold their own
    // copies.
    auto rename = bookmarkSheets_->renameAction();
    auto organize = bookmarkSheets_->organizeAction();
    PageShortcutActions::toggleBookmark(
        viewModel_->focusedPanel(), databaseManager_, toastManager_,
        [rename](const std::string& id, const std::string& title) { rename(id, title); },
        [organize](const std::string& id) { organize(id); });
}

void MainWindowFooterView::refreshPanels() {
    const auto count = viewModel_->panels().size();
    panelCount_.set_text(std::to_string(count) + " panels");
    // Example: two panels show "2 panels"; a single panel hides the counter.
    panelCount_.set_visible(count >= 2);
    if (actionsBar_) actionsBar_->setCanAddPanel(count < static_cast<size_t>(SplitPanelViewModel::maxPanels));
}

void MainWindowFooterView::refreshProfiles() {
    auto& manager = *services_.profiles;
    const auto& profiles = manager.profiles();
    // With fewer than two profiles the menu is hidden. It is still rebuilt, so it is ready once a
    // second profile appears.
    profileMenu_.set_visible(profiles.size() >= 2);

    // When the window's profile is not found, the face falls back to a generic person icon and
    // Unknown.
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

    // The whole popover is rebuilt on each profile change and replaces the previous one on the
    // menu button.
    auto* items = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    auto* popover = Gtk::make_managed<Gtk::Popover>();
    for (const auto& profile : profiles) {
        // The window's own profile is left out; each other profile gets a button that opens a new
        // window for it.
        if (profile.id == viewModel_->profileId()) continue;
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        row->append(*SymbolIcons::image(profile.iconName));
        row->append(*Gtk::make_managed<Gtk::Label>(profile.name));
        auto* item = Gtk::make_managed<Gtk::Button>();
        item->set_child(*row);
        item->set_has_frame(false);
        setAccessibleLabel(*item, profile.name);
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
        // Passes the page name as the action's parameter, so settings opens on its profiles page.
        activate_action("app.settings", Glib::Variant<Glib::ustring>::create("profiles"));
    });
    items->append(*manage);
    popover->set_child(*items);
    // Read by its words, not by the toolkit's class name.
    setAccessibleLabel(*popover, "Profiles");
    profileMenu_.set_popover(*popover);
}

void MainWindowFooterView::setNewWorkspaceName(const std::string& name) {
    newWorkspaceName_ = name;
    // The entry is written only when its text differs, so setting the same name does not fire its
    // changed handler again.
    if (saveSheetEntry_ && saveSheetEntry_->get_text().raw() != name) saveSheetEntry_->set_text(name);
}

void MainWindowFooterView::showSaveSheet() {
    // The last failure is cleared on each open. An existing sheet is only raised, keeping its
    // typed name.
    saveProblem_.clear();
    if (saveSheet_) {
        saveSheet_->present();
        return;
    }
    saveSheet_ = std::make_unique<Gtk::Window>();
    auto& sheet = *saveSheet_;
    markDialog(sheet);
    sheet.set_title(saveSheetTitle);
    sheet.set_modal(true);
    sheet.set_resizable(false);
    // A parent is set only when the footer sits inside a window; otherwise the sheet has none.
    if (auto* parent = dynamic_cast<Gtk::Window*>(get_root())) sheet.set_transient_for(*parent);

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 20);
    column->set_margin(12);
    column->set_size_request(300, -1);
    saveSheetEntry_ = Gtk::make_managed<Gtk::Entry>();
    saveSheetEntry_->set_placeholder_text(workspaceNamePlaceholder);
    setAccessibleLabel(*saveSheetEntry_, "Workspace name");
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

    // Save is enabled only while canSave accepts the current name, rechecked on every edit.
    save->set_sensitive(MainWindowFooterViewModel::canSave(newWorkspaceName_));
    saveSheetEntry_->signal_changed().connect([this, save]() {
        newWorkspaceName_ = saveSheetEntry_->get_text();
        save->set_sensitive(MainWindowFooterViewModel::canSave(newWorkspaceName_));
    });
    // Cancelling forgets the typed name, while a failed save keeps it.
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
                                  // Closing waits a turn so the sheet is not torn down while its
                                  // own key handler is still running.
                                  MainQueue::async(cancelSheet);
                                  return true;
                              })));
    sheet.add_controller(keys);
    sheet.signal_close_request().connect(
        [this]() {
            MainQueue::async([this]() { closeSaveSheet(); });
            // Returning true stops GTK's default close, so the sheet always goes through
            // closeSaveSheet and its deferred free.
            return true;
        },
        false);
    sheet.present();
}

void MainWindowFooterView::closeSaveSheet() {
    if (!saveSheet_) return;
    saveSheet_->hide();
    // The entry and label belong to the sheet, so these pointers are dropped before the sheet is
    // freed.
    saveSheetEntry_ = nullptr;
    saveSheetProblem_ = nullptr;
    // Let go of the sheet once the event that closed it is over, and GTK has drawn its next
    // frame: GTK 4.8 still lays out, in that frame, a window hidden in the frame it was shown in,
    // even one freed meanwhile.
    auto* sheet = saveSheet_.release();
    MainQueue::afterLayout([sheet]() { delete sheet; });
}

void MainWindowFooterView::saveWorkspace() {
    if (!MainWindowFooterViewModel::canSave(newWorkspaceName_)) return;
    auto outcome = footerModel_.saveWorkspace(newWorkspaceName_);
    // The outcome's problem text shows under the entry; an empty text hides the label.
    saveProblem_ = outcome.problem;
    if (saveSheetProblem_) {
        saveSheetProblem_->set_text(saveProblem_);
        saveSheetProblem_->set_visible(!saveProblem_.empty());
    }
    // On failure the sheet stays open with the name intact, so it can be edited and saved again.
    if (!outcome.saved) return;
    closeSaveSheet();
    newWorkspaceName_.clear();
}

void MainWindowFooterView::showShortcutsSheet() {
    sheets_.present("shortcuts",
                    SheetHost::makeSheetWindow("Keyboard Shortcuts", *Gtk::make_managed<ShortcutsView>(), 420, 520));
}

void MainWindowFooterView::showSlashCommandsSheet() {
    // A file that cannot be shown is told over the sheet, not in the window under it.
    auto* content = Gtk::make_managed<SlashCommandsView>(databaseManager_, &FileManagerReveal::reportingFailures);
    sheets_.present("slashCommands", SheetHost::makeSheetWindow(SlashCommandsView::title, *content, 420, 480));
}

void MainWindowFooterView::showWorkspacesSheet() {
    // The window's own profile's workspaces, opened in this window.
    auto* content = Gtk::make_managed<WorkspacesView>(databaseManager_, [this](const Workspace& workspace) {
        // The sheet closes first, and loadWorkspace then swaps in the workspace's panels on a
        // later turn.
        sheets_.close("workspaces");
        viewModel_->loadWorkspace(workspace.urls, appSetup_);
    });
    sheets_.present("workspaces", SheetHost::makeSheetWindow(WorkspacesView::title, *content, 420, 420));
}

void MainWindowFooterView::showExportOptionsSheet() {
    // Both callbacks close the sheet by its key. The chosen format is then logged and passed on
    // only if an export handler was given.
    auto sheet = std::make_unique<ExportOptionsView>(
        [this](ExportFormat format, const PDFExportStyle& style) {
            sheets_.close("exportOptions");
            Logger::shared().info(std::string("[MainWindowFooterView] Export chosen - format: ") +
                                  (format == ExportFormat::json ? "json" : "pdf"));
            if (exportConversation_) exportConversation_(format, style);
        },
        [this]() { sheets_.close("exportOptions"); });
    sheets_.present("exportOptions", std::move(sheet));
}

void MainWindowFooterView::openProfileWindow(const ProfileRecord& profile) {
    Workspace workspace;
    // A window opened for another profile starts as a single unpinned workspace on the Gemini
    // origin.
    workspace.name = "Gemini";
    workspace.urls = {geminiHomeURL};
    workspace.isPinned = false;
    services_.commands->openWorkspaceWindow(workspace, profile.id);
}

}  // namespace tavrin

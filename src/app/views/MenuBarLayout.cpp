/*
 * Lays out the menu-bar presentation: the page with its toast stack in an overlay area, a sidebar
 * overlay around that area, a separator and the footer. Every part works on the presentation's one
 * WebViewStore and on the database of its AppSetup's profile, and all of them share one
 * ToastManager. The layout observes the presentation's command-palette flag, and refreshPalette
 * adds or removes the palette layer to match it. A chosen command goes through handleCommand to a
 * surface action, a workspace window or the shared commands. Keyboard actions are built once and
 * installed on the box.
 */
#include "app/views/MenuBarLayout.hpp"

#include "ui/AccessibleLabel.hpp"

#include <gtkmm/separator.h>

#include <gtkmm/gestureclick.h>

#include "bridge/SharedCommandActions.hpp"
#include "ui/MainContentView.hpp"
#include "app/views/MenuBarFooterView.hpp"
#include "bridge/WebViewExportController.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/views/CommandPaletteLayer.hpp"
#include "bridge/ProModelSwitch.hpp"
#include "ui/SurfaceActions.hpp"
#include "core/AppConstants.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/AppSetup.hpp"
#include "storage/ToastManager.hpp"
#include "core/UserDefaults.hpp"
#include "windows/SidebarViewModel.hpp"
#include "windows/views/SidebarOverlayModifier.hpp"
#include "windows/views/SidebarView.hpp"
#include "windows/views/ToastStackView.hpp"
#include "bridge/WindowPageHandles.hpp"

namespace tavrin {

MenuBarLayout::MenuBarLayout(const WindowServices& services, MenuBarPresentation presentation,
                             FooterActionsView::Environment footerEnvironment, std::function<void()> takeScreenshot,
                             std::shared_ptr<WebViewStore> webViewStore, std::shared_ptr<AppSetup> appSetup,
                             std::shared_ptr<SlashCommandAutocompleteManager> autocompleteManager,
                             std::optional<std::string> dataStoreIdentifier, std::shared_ptr<ToastManager> toastManager)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      commands_(services.required().commands),
      presentation_(presentation.required()),
      webViewStore_(std::move(webViewStore)),
      appSetup_(std::move(appSetup)),
      toastManager_(toastManager ? std::move(toastManager) : std::make_shared<ToastManager>()) {
    markLayoutGroup(pageArea_);
    // The store reports its toasts to the same manager the toast stack shows. The constructor
    // creates that manager when none was passed in.
    webViewStore_->toastManager = toastManager_;
    // The exporter's window is looked up each time the factory asks for it. At construction the
    // box has no root yet, so get_root would return nothing.
    exportController_ = std::make_unique<WebViewExportController>(
        webViewStore_, services.makeExporterFactory([this] { return dynamic_cast<Gtk::Window*>(get_root()); }));

    // The page, exactly the popover's size there, growing with the floating window.
    MainContentView::Inputs inputs;
    inputs.context = PresentationContext::menuBar;
    inputs.webViewStore = webViewStore_;
    inputs.appSetup = appSetup_;
    inputs.url = geminiHomeURL;
    inputs.autocompleteManager = std::move(autocompleteManager);
    inputs.dataStoreIdentifier = std::move(dataStoreIdentifier);
    page_ = Gtk::make_managed<MainContentView>(std::move(inputs));
    // The page asks for at least the popover's size, and the expand flags let it grow beyond that.
    page_->set_size_request(popoverWidth, popoverHeight);
    page_->set_hexpand(true);
    page_->set_vexpand(true);
    pageArea_.set_child(*page_);
    pageArea_.set_hexpand(true);
    pageArea_.set_vexpand(true);

    toastStack_ = Gtk::make_managed<ToastStackView>(*toastManager_);
    pageArea_.add_overlay(*toastStack_);

    // The sidebar over the page, following the menu-bar page.
    // Everything of the presentation works in the profile its page setup was made for.
    auto database = appSetup_->databaseManager();
    sidebarViewModel_ =
        std::make_shared<SidebarViewModel>(database, webViewStore_, WindowPageHandles::sidebarConversationCache());
    auto store = webViewStore_;
    auto toasts = toastManager_;
    auto commands = commands_;
    // The setter is copied so the sidebar's callbacks hold the presentation's function and never
    // this layout.
    auto showPalette = presentation_.setCommandPaletteVisible;
    // The overlay calls this factory to build a fresh SidebarView, passing the view model and the
    // close action it should use. Everything the factory needs is captured by value.
    sidebarOverlay_ = Gtk::make_managed<SidebarOverlayModifier>(
        pageArea_, sidebarViewModel_, [store]() { return store; },
        [store, toasts, commands, database, showPalette](SidebarViewModel& viewModel,
                                                         std::function<void()> close) -> Gtk::Widget* {
            auto callbacks = SidebarView::forPage(
                commands, [store]() { return store; }, database, toasts, close,
                [showPalette]() { MainQueue::async([showPalette]() { showPalette(true); }); });
            return Gtk::make_managed<SidebarView>(viewModel, std::move(callbacks));
        });
    sidebarOverlay_->set_vexpand(true);
    append(*sidebarOverlay_);

    append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));

    // The footer gets the same store, toasts and profile database as the sidebar. Its export
    // sheet's Export button runs exportConversation below.
    footer_ = Gtk::make_managed<MenuBarFooterView>(
        webViewStore_, toastManager_, database, *services.profiles, presentation_, std::move(footerEnvironment),
        commands_, [this](ExportFormat format, const PDFExportStyle& style) { exportConversation(format, style); });
    append(*footer_);
    buildActions(std::move(takeScreenshot));

    // The connection is dropped in the destructor, so the presentation cannot call refreshPalette
    // on a destroyed layout.
    paletteConnection_ = presentation_.observeCommandPalette([this]() { refreshPalette(); });
    // Runs once now, so a palette that is already visible shows at once.
    refreshPalette();
}

MenuBarLayout::~MenuBarLayout() { paletteConnection_.disconnect(); }

void MenuBarLayout::refreshPalette() {
    const bool visible = presentation_.isCommandPaletteVisible();
    // There is at most one layer. It is made only when the palette is visible and none exists, and
    // it is removed and forgotten when the palette is hidden.
    if (visible && !paletteLayer_) {
        CommandPaletteView::Callbacks callbacks;
        callbacks.onSelectCommand = [this](const Command& command) { handleCommand(command); };
        // Clearing the flag reaches refreshPalette through the observer, and that call removes the
        // layer.
        callbacks.onClose = [this]() { presentation_.setCommandPaletteVisible(false); };
        auto* layer = Gtk::make_managed<CommandPaletteLayer>(
            PresentationContext::menuBar, appSetup_->databaseManager(),
            webViewStore_, std::move(callbacks));
        paletteLayer_ = layer;
        pageArea_.add_overlay(*layer);
    } else if (!visible && paletteLayer_) {
        pageArea_.remove_overlay(*paletteLayer_);
        paletteLayer_ = nullptr;
    }
}

void MenuBarLayout::buildActions(std::function<void()> takeScreenshot) {
    SurfaceActions::Handlers handlers;
    auto store = webViewStore_;
    handlers.commandPalette = [this]() {
        presentation_.setCommandPaletteVisible(!presentation_.isCommandPaletteVisible());
    };
    handlers.reload = [store]() { store->reload(); };
    handlers.switchModel = [store]() {
        // Switching models needs a loaded web view. Without one the shortcut does nothing.
        if (store->hasWebView()) ProModelSwitch::switchModel(store);
    };
    handlers.togglePageMenu = [store]() { store->toggleSideMenu(); };
    handlers.toggleBookmark = [this]() { footer_->toggleBookmark(); };
    handlers.exportConversation = [this]() { footer_->showExportOptionsSheet(); };
    handlers.cancelExport = [this]() { exportController_->cancel(); };
    handlers.fullscreen = [store]() { store->toggleFullscreen(); };
    handlers.toggleSidebar = [this]() { sidebarOverlay_->toggleSidebar(); };
    handlers.screenshot = std::move(takeScreenshot);
    handlers.showShortcuts = [this]() { footer_->showShortcutsSheet(); };
    handlers.showSlashCommands = [this]() { footer_->showSlashCommandsSheet(); };
    handlers.showWorkspaces = [this]() { footer_->showWorkspacesSheet(); };
    handlers.syncGems = [this, store]() {
        // A page that has no web view yet has no gems to read, so there is no sync.
        if (!store->hasWebView()) return;
        commands_->syncGems(footer_->viewModel().databaseManager(), store, toastManager_);
    };
    handlers.createGem = [this, store]() { commands_->createGem(store, toastManager_); };
    handlers.viewAllGems = [this, store]() { commands_->viewAllGems(store, toastManager_); };
    handlers.openShortcut = [this](int digit) { footer_->viewModel().handleDigitShortcut(digit); };
    // Pinning is the presentation's own action, passed through unchanged.
    handlers.pin = presentation_.togglePinned;
    actions_ = SurfaceActions::build(PresentationContext::menuBar, std::move(handlers));
    SurfaceActions::install(*this, actions_);
}

void MenuBarLayout::handleCommand(const Command& command) {
    using Kind = CommandAction::Kind;
    // The palette hides before the command runs, whichever path below the command takes.
    presentation_.setCommandPaletteVisible(false);
    const auto kind = command.action.kind();
    // Kinds that map to a surface action run it exactly as the keyboard would. Kinds that open
    // gems or a management sheet also close the presentation.
    if (auto action = SurfaceActions::paletteAction(kind, PresentationContext::menuBar)) {
        SurfaceActions::activate(*this, *action);
        switch (kind) {
            case Kind::createGem:
            case Kind::viewAllGems:
            case Kind::manageGems:
            case Kind::manageBookmarks:
            case Kind::manageSlashCommands:
            case Kind::manageShortcuts:
            case Kind::manageWorkspaces: presentation_.close(); break;
            default: break;
        }
        return;
    }
    if (kind == Kind::loadWorkspace) {
        // A workspace opens in a new window of this presentation's profile. The presentation
        // closes even when the command carries no workspace.
        if (command.action.workspace()) {
            commands_->openWorkspaceWindow(*command.action.workspace(),
                                           footer_->viewModel().databaseManager()->profileId());
        }
        presentation_.close();
        return;
    }
    // Every other kind goes to the shared commands. Whether they carried it out is not used here.
    commands_->execute(command, webViewStore_, footer_->viewModel().databaseManager(), toastManager_);
}

void MenuBarLayout::exportConversation(ExportFormat format, const PDFExportStyle& style) {
    exportController_->exportConversation(format, style, true);
}

}  // namespace tavrin

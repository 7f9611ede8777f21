/*
 * Builds a window's root overlay. A vertical box holds the split-panel container, a separator and
 * the footer, and the sidebar overlay wraps that box; the toast stack and, while open, the command
 * palette sit on top. The constructor creates one toast manager, the profile's database manager
 * and the first page store, and shares them with the panel model, sidebar model, footer and
 * commands. Actions are built once, and their handlers look up the focused panel each time they
 * run. Panel-list changes re-enable "new-tab", and focus changes move the sidebar to the focused
 * page.
 */
#include "windows/views/WindowContentView.hpp"

#include "ui/AccessibleLabel.hpp"

#include <gtkmm/gestureclick.h>
#include <gtkmm/separator.h>
#include <gtkmm/window.h>

#include "bridge/PageExportControllers.hpp"
#include "bridge/ProModelSwitch.hpp"
#include "commands/views/CommandPaletteView.hpp"
#include "core/ErrorDescription.hpp"
#include "bridge/ScreenshotManager.hpp"
#include "ui/SurfaceActions.hpp"
#include "bridge/PageShortcutActions.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/views/CommandPaletteLayer.hpp"
#include "platform/permissions/PermissionManager.hpp"
#include "core/AppConstants.hpp"
#include "storage/AppSetup.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"
#include "storage/ToastManager.hpp"
#include "windows/SidebarViewModel.hpp"
#include "windows/SplitPanelViewModel.hpp"
#include "windows/views/MainWindowFooterView.hpp"
#include "windows/views/SidebarOverlayModifier.hpp"
#include "windows/views/SidebarView.hpp"
#include "windows/views/SplitPanelContainerView.hpp"
#include "windows/views/ToastStackView.hpp"
#include "bridge/WindowPageHandles.hpp"

namespace tavrin {

WindowContentView::WindowContentView(const WindowServices& services, std::shared_ptr<AppSetup> appSetup,
                                     std::string profileId, std::optional<Workspace> workspace)
    : services_(services.required()),
      profileId_(std::move(profileId)),
      appSetup_(std::move(appSetup)),
      toastManager_(std::make_shared<ToastManager>()),
      stack_(Gtk::Orientation::VERTICAL, 0) {
    markLayoutGroup(*this);
    set_name("window-content");
    set_size_request(mainWindowMinWidth, mainWindowMinHeight);

    // Everything inside the window works in the window's profile: pages, footer, sidebar,
    // palette commands and the slash commands each page suggests.
    databaseManager_ = DatabaseManager::forProfile(*services_.profiles, profileId_);
    // The first store gets the toast manager and is shared by the panel model and the sidebar
    // model, so the sidebar starts on the first panel's page.
    auto firstStore = WebViewStore::create();
    firstStore->toastManager = toastManager_;
    splitPanelViewModel_ = SplitPanelViewModel::makeInitialPanelModel(
        firstStore, appSetup_, profileId_, WindowPageHandles::splitPanelPageHandles(databaseManager_));
    splitPanelViewModel_->setToastManager(toastManager_);
    // Workspace URLs are loaded only after the toast manager is set on the model, so pages opened
    // here can report through it.
    if (workspace) splitPanelViewModel_->loadWorkspace(workspace->urls, appSetup_);

    sidebarViewModel_ =
        std::make_shared<SidebarViewModel>(databaseManager_, firstStore, WindowPageHandles::sidebarConversationCache());

    container_ =
        Gtk::make_managed<SplitPanelContainerView>(splitPanelViewModel_, *services_.profiles, panelDividerWidth);
    stack_.append(*container_);
    stack_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));

    // The window is looked up through get_root each time an exporter needs it. The dynamic_cast
    // yields null while the view is not in a Gtk::Window.
    exportControllers_ = std::make_unique<PageExportControllers>(
        services_.makeExporterFactory([this] { return dynamic_cast<Gtk::Window*>(get_root()); }));
    screenshotManager_ = std::make_shared<ScreenshotManager>(services_.makeScreenshotCapture());
    footer_ = Gtk::make_managed<MainWindowFooterView>(
        services_, splitPanelViewModel_, appSetup_, databaseManager_, toastManager_,
        [this](ExportFormat format, const PDFExportStyle& style) {
            // The export acts on whichever panel is focused when the footer asks, not the one
            // focused at construction.
            exportControllers_->exportConversation(splitPanelViewModel_->focusedPanel(), format, style, true);
        });
    stack_.append(*footer_);

    // The sidebar is not built here. The overlay calls buildSidebar when it needs one and asks for
    // the focused page through the getter.
    sidebarOverlay_ = Gtk::make_managed<SidebarOverlayModifier>(
        stack_, sidebarViewModel_, [this]() { return splitPanelViewModel_->focusedPanel(); },
        [this](SidebarViewModel& viewModel, std::function<void()> close) { return buildSidebar(viewModel, close); });
    set_child(*sidebarOverlay_);

    // Overlays are drawn above the child, so toasts sit over the sidebar as well as the panels.
    // The palette is added later as an overlay and so sits above the toasts.
    toastStack_ = Gtk::make_managed<ToastStackView>(*toastManager_);
    toastStack_->set_valign(Gtk::Align::END);
    toastStack_->set_halign(Gtk::Align::CENTER);
    add_overlay(*toastStack_);

    // buildActions must run before refreshActions, which looks up "new-tab" in actions_.
    buildActions();
    panelsConnection_ = splitPanelViewModel_->signalPanelsChanged().connect([this]() { refreshActions(); });
    refreshActions();

    focusConnection_ = splitPanelViewModel_->signalFocusedPanelIndexChanged().connect(
        [this]() { followFocusedPanel(splitPanelViewModel_->focusedPanelIndex()); });
    // Runs on every map, not only the first, so each return to the screen refocuses the prompt and
    // rechecks permissions.
    signal_map().connect([this]() { checkPermissionsOnAppear(); });
}

// The panel model is shared and can outlive this view, so both connections are cut before its
// signals could call into a destroyed view.
WindowContentView::~WindowContentView() {
    focusConnection_.disconnect();
    panelsConnection_.disconnect();
}

void WindowContentView::buildActions() {
    SurfaceActions::Handlers handlers;
    // Each page command acts on the focused panel's page, when there is one.
    auto onFocused = [this](std::function<void(const std::shared_ptr<WebViewStore>&)> run) {
        // The store is looked up at each call, and with no focused panel the command does nothing.
        return [this, run]() {
            if (auto store = splitPanelViewModel_->focusedPanel()) run(store);
        };
    };
    handlers.commandPalette = [this]() { togglePalette(); };
    handlers.reload = onFocused([](const auto& store) { store->reload(); });
    handlers.switchModel = onFocused([](const auto& store) {
        if (store->hasWebView()) ProModelSwitch::switchModel(store);
    });
    handlers.togglePageMenu = onFocused([](const auto& store) { store->toggleSideMenu(); });
    handlers.toggleBookmark = [this]() { footer_->toggleBookmark(); };
    handlers.exportConversation = [this]() { footer_->showExportOptionsSheet(); };
    handlers.cancelExport = [this]() { exportControllers_->cancelAll(); };
    handlers.fullscreen = onFocused([](const auto& store) { store->toggleFullscreen(); });
    handlers.toggleSidebar = [this]() { sidebarOverlay_->toggleSidebar(); };
    handlers.screenshot = [this]() {
        screenshotManager_->webViewStore = splitPanelViewModel_->focusedPanel();
        screenshotManager_->takeScreenshot();
    };
    handlers.showShortcuts = [this]() { footer_->showShortcutsSheet(); };
    handlers.showSlashCommands = [this]() { footer_->showSlashCommandsSheet(); };
    handlers.showWorkspaces = [this]() { footer_->showWorkspacesSheet(); };
    handlers.syncGems = onFocused([this](const auto& store) {
        if (store->hasWebView()) services_.commands->syncGems(databaseManager_, store, toastManager_);
    });
    handlers.createGem = onFocused([this](const auto& store) { services_.commands->createGem(store, toastManager_); });
    handlers.viewAllGems =
        onFocused([this](const auto& store) { services_.commands->viewAllGems(store, toastManager_); });
    // Ctrl+0..9 act on the focused panel's page, in the window's profile.
    handlers.openShortcut = [this](int digit) {
        // The key, the store focused at the moment of the press, and the database and toasts are
        // copied into the task. If focus moves before it runs, the shortcut still acts on the page
        // that was focused; for example, Ctrl+3 passes "3".
        MainQueue::async(
            [key = std::to_string(digit), store = splitPanelViewModel_->focusedPanel(), database = databaseManager_,
             toasts = toastManager_]() { PageShortcutActions::handleDigitShortcut(key, store, database, toasts); });
    };
    handlers.newTab = [this]() {
        // Checked again here as well as through the disabled action, so a handler reached any
        // other way cannot overfill the window.
        if (!splitPanelViewModel_->isFull()) splitPanelViewModel_->addPanel(appSetup_);
    };
    handlers.closePanel = [this]() {
        // When closeFocusedPanel returns true, the whole window closes.
        if (splitPanelViewModel_->closeFocusedPanel()) closeWindow();
    };
    handlers.closeAllPanels = [this]() { closeWindow(); };
    handlers.saveWorkspace = [this]() { footer_->showSaveSheet(); };
    handlers.focusPanel = [this](int index) { splitPanelViewModel_->focusPanel(index); };
    actions_ = SurfaceActions::build(PresentationContext::window, std::move(handlers));
    SurfaceActions::install(*this, actions_);
}

void WindowContentView::refreshActions() {
    // A full window offers no new panel: its button greys out and Ctrl+T does nothing.
    if (auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(actions_->lookup_action("new-tab"))) {
        action->set_enabled(!splitPanelViewModel_->isFull());
    }
}

Gtk::Widget* WindowContentView::buildSidebar(SidebarViewModel& viewModel, std::function<void()> close) {
    auto callbacks = SidebarView::forPage(
        services_.commands, [this]() { return splitPanelViewModel_->focusedPanel(); }, databaseManager_, toastManager_,
        close,
        [this]() {
            // Only opens the palette: with it already open, this does nothing rather than closing
            // it.
            if (!paletteLayer_) togglePalette();
        });
    return Gtk::make_managed<SidebarView>(viewModel, std::move(callbacks));
}

// Closing removes the layer and returns focus to the focused page's prompt. Opening starts a gem
// sync first, then builds the layer around the store focused at that moment.
void WindowContentView::togglePalette() {
    if (paletteLayer_) {
        remove_overlay(*paletteLayer_);
        paletteLayer_ = nullptr;
        if (auto store = splitPanelViewModel_->focusedPanel()) store->focusPrompt();
        return;
    }
    syncGemsForPalette();
    CommandPaletteView::Callbacks callbacks;
    callbacks.onSelectCommand = [this](const Command& command) { handlePaletteCommand(command); };
    callbacks.onSelectCommandInNewTab = [this](const Command& command) { handlePaletteCommandInNewTab(command); };
    callbacks.onClose = [this]() {
        // The guard makes onClose only ever close, never reopen, if the layer has already gone.
        if (paletteLayer_) togglePalette();
    };
    paletteLayer_ = Gtk::make_managed<CommandPaletteLayer>(PresentationContext::window, databaseManager_,
                                                           splitPanelViewModel_->focusedPanel(), std::move(callbacks));
    add_overlay(*paletteLayer_);
}

// Each opening of the palette brings the account's gems in from the focused page, one sync at
// a time; the palette's lists follow through the sync's notification.
void WindowContentView::syncGemsForPalette() {
    // isSyncing_ allows one sync at a time. The callback clears it whether the sync failed or not,
    // unless the view is gone.
    if (isSyncing_) return;
    auto store = splitPanelViewModel_->focusedPanel();
    // A panel without a web view has no page to read gems from, so no sync starts and isSyncing_
    // stays false.
    if (!store || !store->hasWebView()) return;
    isSyncing_ = true;
    Logger::shared().info("[WindowContentView] Syncing gems on palette toggle");
    services_.commands->syncGems(databaseManager_, store,
                                 [this, alive = lifetime_.token()](int, std::exception_ptr error) {
                                     // The token expires with the view, so a sync finishing after
                                     // the window closes touches no members.
                                     if (alive.expired()) return;
                                     if (error) {
                                         Logger::shared().error("Sync failed on palette toggle: " +
                                                                describeError(error));
                                     }
                                     isSyncing_ = false;
                                 });
}

void WindowContentView::handlePaletteCommand(const Command& command) {
    auto store = splitPanelViewModel_->focusedPanel();
    if (!store) return;
    const auto kind = command.action.kind();
    // Surface actions are tried first, then workspace loading, then the command service. A missing
    // focused panel stops all three, even the actions that would not need it.
    if (auto action = SurfaceActions::paletteAction(kind, PresentationContext::window)) {
        SurfaceActions::activate(*this, *action);
        return;
    }
    if (kind == CommandAction::Kind::loadWorkspace) {
        if (const auto* workspace = command.action.workspace()) {
            splitPanelViewModel_->loadWorkspace(workspace->urls, appSetup_);
        }
        return;
    }
    services_.commands->execute(command, store, databaseManager_, toastManager_);
}

void WindowContentView::handlePaletteCommandInNewTab(const Command& command) {
    // Only gems and conversations get a new panel. Any other command falls back to running in the
    // focused panel.
    if (const auto* gem = command.action.gem()) {
        services_.commands->openGemInNewTab(*gem, *splitPanelViewModel_, appSetup_, toastManager_);
    } else if (const auto* conversation = command.action.conversation()) {
        services_.commands->openChatInNewTab(*conversation, *splitPanelViewModel_, appSetup_, toastManager_);
    } else {
        handlePaletteCommand(command);
    }
}

void WindowContentView::followFocusedPanel(int index) {
    const auto& panels = splitPanelViewModel_->panels();
    // Out-of-range indices are ignored; with two panels, index 2 or -1 leaves the sidebar where it
    // was.
    if (index < 0 || index >= static_cast<int>(panels.size())) return;
    const auto& store = panels[static_cast<size_t>(index)].webViewStore;
    sidebarViewModel_->setWebViewStore(store);
}

void WindowContentView::checkPermissionsOnAppear() {
    // Deferred to the main queue so the focus is given after mapping finishes. The weak pointer
    // makes the task do nothing if the panel model is already gone.
    MainQueue::async([weak = std::weak_ptr<SplitPanelViewModel>(splitPanelViewModel_)]() {
        if (auto model = weak.lock()) {
            if (auto store = model->focusedPanel()) store->focusPrompt();
        }
    });
    PermissionManager::shared().checkPermissions(toastManager_.get());
}

void WindowContentView::closeWindow() {
    // Does nothing while the view's root is not a Gtk::Window.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) window->close();
}

}  // namespace tavrin

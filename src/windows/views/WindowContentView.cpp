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
#include "ui/FooterActionsView.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/views/CommandPaletteLayer.hpp"
#include "platform/permissions/PermissionManager.hpp"
#include "core/AppConstants.hpp"
#include "storage/AppSetup.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"
#include "storage/ProfileManager.hpp"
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
                                     std::optional<Workspace> workspace, std::optional<std::string> profileId)
    : services_(services.required()),
      profileId_(profileId ? *profileId : ProfileManager::shared().activeProfileId()),
      appSetup_(std::move(appSetup)),
      toastManager_(std::make_shared<ToastManager>()),
      stack_(Gtk::Orientation::VERTICAL, 0) {
    markLayoutGroup(*this);
    set_name("window-content");
    set_size_request(mainWindowMinWidth, mainWindowMinHeight);

    // Everything inside the window works in the window's profile: pages, footer, sidebar,
    // palette commands and the slash commands each page suggests.
    databaseManager_ = DatabaseManager::forProfile(profileId_);
    auto firstStore = WebViewStore::create();
    firstStore->toastManager = toastManager_;
    splitPanelViewModel_ = SplitPanelViewModel::makeInitialPanelModel(
        firstStore, appSetup_, profileId_, WindowPageHandles::splitPanelPageHandles(databaseManager_));
    splitPanelViewModel_->setToastManager(toastManager_);
    if (workspace) splitPanelViewModel_->loadWorkspace(workspace->urls, appSetup_);

    sidebarViewModel_ =
        std::make_shared<SidebarViewModel>(databaseManager_, firstStore, WindowPageHandles::sidebarConversationCache());

    container_ = Gtk::make_managed<SplitPanelContainerView>(splitPanelViewModel_, panelDividerWidth);
    stack_.append(*container_);
    stack_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));

    MainWindowFooterView::WindowActions actions;
    actions.onCommandPalette = [this]() { togglePalette(); };
    actions.onReload = [this]() {
        if (auto store = splitPanelViewModel_->focusedPanel()) store->reload();
    };
    actions.onSwitchModel = [this]() {
        auto store = splitPanelViewModel_->focusedPanel();
        if (store && store->hasWebView()) ProModelSwitch::switchModel(store);
    };
    actions.onFocusPanel = [this](int index) { splitPanelViewModel_->focusPanel(index); };
    actions.onClosePanel = [this]() {
        if (splitPanelViewModel_->closeFocusedPanel()) closeWindow();
    };
    actions.onCloseAllPanels = [this]() { closeWindow(); };
    exportControllers_ = std::make_unique<PageExportControllers>(
        services_.makeExporterFactory([this] { return dynamic_cast<Gtk::Window*>(get_root()); }));
    actions.onExportConversation = [this](ExportFormat format, const PDFExportStyle& style) {
        exportControllers_->exportConversation(splitPanelViewModel_->focusedPanel(), format, style, true);
    };
    // Ctrl+E: the footer's own export sheet, as its button shows it.
    actions.onExportConversationShortcut = [this]() {
        if (footer_ && footer_->actionsBar()) footer_->actionsBar()->showExportSheet();
    };
    screenshotManager_ = std::make_shared<ScreenshotManager>(services_.makeScreenshotCapture());
    actions.screenshotManager = screenshotManager_;
    footer_ = Gtk::make_managed<MainWindowFooterView>(services_, splitPanelViewModel_, appSetup_, databaseManager_,
                                                      toastManager_, std::move(actions));
    stack_.append(*footer_);

    sidebarOverlay_ = Gtk::make_managed<SidebarOverlayModifier>(
        stack_, sidebarViewModel_, [this]() { return splitPanelViewModel_->focusedPanel(); },
        [this](SidebarViewModel& viewModel, std::function<void()> close) { return buildSidebar(viewModel, close); });
    set_child(*sidebarOverlay_);

    toastStack_ = Gtk::make_managed<ToastStackView>(*toastManager_);
    toastStack_->set_valign(Gtk::Align::END);
    toastStack_->set_halign(Gtk::Align::CENTER);
    add_overlay(*toastStack_);

    focusConnection_ = splitPanelViewModel_->signalFocusedPanelIndexChanged().connect(
        [this]() { followFocusedPanel(splitPanelViewModel_->focusedPanelIndex()); });
    signal_map().connect([this]() { checkPermissionsOnAppear(); });
}

WindowContentView::~WindowContentView() { focusConnection_.disconnect(); }

Gtk::Widget* WindowContentView::buildSidebar(SidebarViewModel& viewModel, std::function<void()> close) {
    auto callbacks = SidebarView::forPage(
        services_.commands, [this]() { return splitPanelViewModel_->focusedPanel(); }, databaseManager_, toastManager_,
        close,
        [this]() {
            if (!paletteLayer_) togglePalette();
        });
    return Gtk::make_managed<SidebarView>(viewModel, std::move(callbacks));
}

void WindowContentView::togglePalette() {
    if (paletteLayer_) {
        remove_overlay(*paletteLayer_);
        paletteLayer_ = nullptr;
        if (auto store = splitPanelViewModel_->focusedPanel()) store->focusPrompt();
        return;
    }
    CommandPaletteView::Callbacks callbacks;
    callbacks.onSelectCommand = [this](const Command& command) { handlePaletteCommand(command); };
    callbacks.onSelectCommandInNewTab = [this](const Command& command) { handlePaletteCommandInNewTab(command); };
    callbacks.onClose = [this]() {
        if (paletteLayer_) togglePalette();
    };
    paletteLayer_ = Gtk::make_managed<CommandPaletteLayer>(PresentationContext::window, databaseManager_,
                                                           splitPanelViewModel_->focusedPanel(), std::move(callbacks));
    add_overlay(*paletteLayer_);
}

void WindowContentView::handlePaletteCommand(const Command& command) {
    auto store = splitPanelViewModel_->focusedPanel();
    if (!store) return;
    if (services_.commands->execute(command, store, databaseManager_, toastManager_)) return;
    switch (command.action.kind()) {
        case CommandAction::Kind::loadWorkspace:
            if (const auto* workspace = command.action.workspace()) {
                splitPanelViewModel_->loadWorkspace(workspace->urls, appSetup_);
            }
            break;
        case CommandAction::Kind::manageShortcuts: services_.commands->showKeyboardShortcuts(); break;
        default: break;
    }
}

void WindowContentView::handlePaletteCommandInNewTab(const Command& command) {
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
    if (index < 0 || index >= static_cast<int>(panels.size())) return;
    const auto& store = panels[static_cast<size_t>(index)].webViewStore;
    sidebarViewModel_->setWebViewStore(store);
}

void WindowContentView::checkPermissionsOnAppear() {
    MainQueue::async([weak = std::weak_ptr<SplitPanelViewModel>(splitPanelViewModel_)]() {
        if (auto model = weak.lock()) {
            if (auto store = model->focusedPanel()) store->focusPrompt();
        }
    });
    PermissionManager::shared().checkPermissions(toastManager_.get());
}

void WindowContentView::closeWindow() {
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) window->close();
}

}  // namespace tavrin

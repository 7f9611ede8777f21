#include "windows/views/WindowContentView.hpp"

#include <gtkmm/separator.h>
#include <gtkmm/window.h>
#include <webkit/webkit.h>

#include "app/ManagementWindowManager.hpp"
#include "app/SharedCommandActions.hpp"
#include "bridge/PageFeatureScripts.hpp"
#include "bridge/ScreenshotManager.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/views/CommandPaletteLayer.hpp"
#include "platform/permissions/PermissionManager.hpp"
#include "platform/screenshot/PortalScreenshotCapture.hpp"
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
#include "windows/views/WindowPageHandles.hpp"

namespace tavrin {

namespace {

WindowContentView::ScreenshotCaptureFactory& captureFactory() {
    static WindowContentView::ScreenshotCaptureFactory factory;
    return factory;
}

}  // namespace

void WindowContentView::setScreenshotCaptureFactory(ScreenshotCaptureFactory factory) {
    captureFactory() = std::move(factory);
}

WindowContentView::WindowContentView(std::shared_ptr<AppSetup> appSetup, std::optional<Workspace> workspace,
                                     std::optional<std::string> profileId)
    : profileId_(profileId ? *profileId : ProfileManager::shared().activeProfileId()),
      appSetup_(std::move(appSetup)),
      toastManager_(std::make_shared<ToastManager>()),
      stack_(Gtk::Orientation::VERTICAL, 0) {
    set_name("window-content");
    set_size_request(mainWindowMinWidth, mainWindowMinHeight);

    auto firstStore = WebViewStore::create();
    firstStore->toastManager = toastManager_;
    splitPanelViewModel_ = SplitPanelViewModel::makeInitialPanelModel(firstStore, appSetup_, profileId_,
                                                                      WindowPageHandles::splitPanelPageHandles());
    splitPanelViewModel_->setToastManager(toastManager_);
    if (workspace) splitPanelViewModel_->loadWorkspace(workspace->urls, appSetup_);

    databaseManager_ = DatabaseManager::forProfile(profileId_);
    sidebarViewModel_ =
        std::make_shared<SidebarViewModel>(databaseManager_, firstStore, WindowPageHandles::sidebarConversationCache());

    container_ = Gtk::make_managed<SplitPanelContainerView>(splitPanelViewModel_, panelDividerWidth);
    stack_.append(*container_);
    stack_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));

    MainWindowFooterView::WindowActions actions;
    actions.onCommandPalette = [this]() { togglePalette(); };
    actions.onReload = [this]() {
        if (auto store = splitPanelViewModel_->focusedPanel()) {
            if (auto* webView = store->webView()) webkit_web_view_reload(webView);
        }
    };
    actions.onSwitchModel = [this]() {
        auto store = splitPanelViewModel_->focusedPanel();
        if (!store || !store->webView()) return;
        store->evaluate(PageFeatureScripts::modelSwitchScript, [](ScriptResult result) {
            if (result.failed()) {
                Logger::shared().error("Failed to switch model: " + *result.error);
            } else {
                Logger::shared().info("Model switch script executed successfully");
            }
        });
    };
    actions.onFocusPanel = [this](int index) { splitPanelViewModel_->focusPanel(index); };
    actions.onClosePanel = [this]() {
        if (splitPanelViewModel_->closeFocusedPanel()) closeWindow();
    };
    actions.onCloseAllPanels = [this]() { closeWindow(); };
    auto& makeCapture = captureFactory();
    screenshotManager_ =
        std::make_shared<ScreenshotManager>(makeCapture ? makeCapture() : PortalScreenshotCapture::makeDefault());
    actions.screenshotManager = screenshotManager_;
    footer_ = Gtk::make_managed<MainWindowFooterView>(splitPanelViewModel_, appSetup_, databaseManager_, toastManager_,
                                                      std::move(actions));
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
    SidebarView::Callbacks callbacks;
    callbacks.onNewChat = [this, close]() {
        auto store = splitPanelViewModel_->focusedPanel();
        if (!store) return;
        if (auto* webView = store->webView()) webkit_web_view_load_uri(webView, geminiHomeURL.c_str());
        close();
    };
    callbacks.onSelectGem = [this, close](const Gem& gem) {
        auto store = splitPanelViewModel_->focusedPanel();
        if (!store) return;
        SharedCommandActions::openGem(gem, store, toastManager_);
        close();
    };
    callbacks.onSelectConversation = [this, close](const ChatConversation& conversation) {
        auto store = splitPanelViewModel_->focusedPanel();
        if (!store) return;
        SharedCommandActions::openChat(conversation, store, toastManager_);
        close();
    };
    callbacks.onSelectBookmark = [this, close](const BookmarkedChat& bookmark) {
        auto store = splitPanelViewModel_->focusedPanel();
        if (!store) return;
        SharedCommandActions::openBookmark(bookmark, store, databaseManager_, toastManager_);
        close();
    };
    callbacks.onCommandPalette = [this, close]() {
        close();
        if (!paletteLayer_) togglePalette();
    };
    callbacks.onClose = close;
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
    if (SharedCommandActions::execute(command, store, databaseManager_, toastManager_)) return;
    switch (command.action.kind()) {
        case CommandAction::Kind::loadWorkspace:
            if (const auto* workspace = command.action.workspace()) {
                splitPanelViewModel_->loadWorkspace(workspace->urls, appSetup_);
            }
            break;
        case CommandAction::Kind::manageShortcuts: ManagementWindowManager::shared().showShortcutsWindow(); break;
        default: break;
    }
}

void WindowContentView::handlePaletteCommandInNewTab(const Command& command) {
    if (const auto* gem = command.action.gem()) {
        SharedCommandActions::openGemInNewTab(*gem, *splitPanelViewModel_, appSetup_, toastManager_);
    } else if (const auto* conversation = command.action.conversation()) {
        SharedCommandActions::openChatInNewTab(*conversation, *splitPanelViewModel_, appSetup_, toastManager_);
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

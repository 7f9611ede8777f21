/*
 * Wires the application together at launch. The constructor builds the shared services and
 * installs the application-wide actions. applicationDidFinishLaunching defers the tray, the
 * presentation and onboarding to a later turn of the main loop, and performDeferredSetup then
 * builds the menu-bar content and subscribes to profile and window-mode changes. The page handle,
 * toast manager, screenshot manager and autocomplete manager are members that each rebuild
 * replaces; every content factory captures its own copies, so a factory keeps the objects it was
 * built with. Callbacks that may run after the delegate is gone are wrapped in lifetime_.
 */
#include "app/AppDelegate.hpp"

#include <stdexcept>

#include <gtkmm/application.h>
#include <gtkmm/window.h>

#include "app/ConversationExportServices.hpp"
#include "app/DesktopIntegration.hpp"
#include "app/FloatingWindow.hpp"
#include "app/ManagementWindowManager.hpp"
#include "app/PopoverWindow.hpp"
#include "app/SaveFailureNotice.hpp"
#include "app/SettingsWindowContent.hpp"
#include "bridge/SharedCommandActions.hpp"
#include "app/WorkspaceLauncher.hpp"
#include "app/views/BookmarkRemovalAlert.hpp"
#include "ui/SecondaryWindowPlacement.hpp"
#include "app/views/MenuBarLayout.hpp"
#include "settings/ActionNames.hpp"
#include "ui/FooterActionsView.hpp"
#include "ui/SurfaceActions.hpp"
#include "bridge/MenuBarFooterViewModel.hpp"
#include "bridge/WebsiteDataStore.hpp"
#include "bridge/ScreenshotManager.hpp"
#include "bridge/PromptTypeAheadPage.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/SlashCommandsViewModel.hpp"
#include "onboarding/views/OnboardingWindowController.hpp"
#include "platform/autostart/LaunchAtLoginManager.hpp"
#include "platform/hotkey/HotKeyCenter.hpp"
#include "platform/permissions/PermissionManager.hpp"
#include "settings/SettingsTab.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "platform/files/FileManagerReveal.hpp"
#include "platform/screenshot/PortalScreenshotCapture.hpp"
#include "settings/views/ProfilePickerWindowController.hpp"
#include "settings/views/ProfilesSettingsView.hpp"
#include "settings/views/SettingsWindowManager.hpp"
#include "core/AppConstants.hpp"
#include "storage/AppSetup.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/Logger.hpp"
#include "core/NotificationNames.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/ToastManager.hpp"
#include "core/UserDefaults.hpp"
#include "windows/views/ProfileBoundWindow.hpp"
#include "windows/views/WindowContentView.hpp"
#include "bridge/WindowPageHandles.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

// Reads the preference at every call rather than caching it, so each check sees the window mode as
// it stands now.
bool floatingMode() { return UserDefaults::standard().boolForKey(MenuBarManager::floatingModeKey); }

}  // namespace

// Members initialise in the header's order, so makeServices runs once lifetime_, application_ and
// profiles_ exist. Its failure-report callback only dereferences saveFailureNotice_ when it is
// called, which is after construction has finished.
AppDelegate::AppDelegate(Glib::RefPtr<Gtk::Application> application, ProfileManager& profiles)
    : application_(std::move(application)),
      profiles_(profiles),
      services_(makeServices()),
      // Every launch starts on the default profile, so this is the default profile's database.
      appSetup_(std::make_shared<AppSetup>(DatabaseManager::forProfile(profiles_, profiles_.activeProfileId()))),
      menuBarStore_(WebViewStore::create()),
      menuBarToastManager_(std::make_shared<ToastManager>()),
      settingsWindows_(std::make_unique<SettingsWindowManager>(
          [this]() { return SettingsWindowContent::make(services_); }, application_,
          []() { return MenuBarManager::shared().shownPresentationWindow(); })),
      saveFailureNotice_(
          std::make_unique<SaveFailureNotice>(application_, UserDefaults::standard(), LaunchAtLoginManager::shared())),
      profilePicker_(std::make_unique<ProfilePickerWindowController>(profiles_, application_)) {
    // Runs last because the actions dereference profilePicker_ and settingsWindows_. A missing
    // action throws std::logic_error, which fails the whole construction.
    installApplicationActions();
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    // The connection is held in a member so the switch-failure report stays subscribed for as long
    // as the delegate holds it.
    switchFailed_ = ObserverToken(
        profiles_.signalSwitchFailed().connect([this](const std::string& name, const std::string& reason) {
            saveFailureNotice_->report("Could not switch to " + name, reason);
        }));
    log().info(std::string("App launch \u2014 diagnostic logging: ") +
               (UserDefaults::standard().boolForKey("diagnosticLoggingEnabled") ? "true" : "false"));
    // Deferred to the main queue, so closeStrayStartupWindows below runs first, before the
    // presentation or the onboarding window has been made.
    MainQueue::async(lifetime_.wrap([this]() {
        performDeferredSetup();
        checkOnboarding();
    }));
    closeStrayStartupWindows();
}

AppServices AppDelegate::makeServices() {
    AppServices services;
    // Deleting a profile first closes that profile's windows and then removes its website data
    // store.
    services.profileDeletion = {&ProfileBoundWindow::closeWindows, &WebsiteDataStore::removeDataStoreForIdentifier};
    // Uses the same removal function the deletion services carry, so removals left pending by an
    // earlier run finish the same way.
    profiles_.retryPendingWebsiteDataRemovals(services.profileDeletion.removeWebsiteData);

    SharedCommandActions::Services commands;
    commands.openWorkspaceWindow = lifetime_.wrap(std::function<void(const Workspace&, const std::string&)>(
        [this](const Workspace& workspace, const std::string& profileId) {
            // From a surface: the window the user is in, which has the focus.
            openWorkspaceWindow(workspace, profileId, SecondaryWindowPlacement::activeWindow(nullptr));
        }));
    commands.confirmBookmarkRemoval = &BookmarkRemovalAlert::ask;
    // Shared as one const object: the window services below point at this same instance.
    services.commands = std::make_shared<const SharedCommandActions>(std::move(commands));
    // Wrapped so that a failure reported after the delegate is gone does not reach
    // saveFailureNotice_.
    services.reportFailure = lifetime_.wrap(std::function<void(const std::string&, const std::string&)>(
        [this](const std::string& message, const std::string& reason) { saveFailureNotice_->report(message, reason); }));

    services.window.commands = services.commands;
    services.window.profiles = &profiles_;
    // Each call makes a new portal capture, so every window gets its own.
    services.window.makeScreenshotCapture = []() { return PortalScreenshotCapture::makeDefault(); };
    services.window.makeExporterFactory = &makeConversationExporterFactory;

    auto& presentation = services.menuBarPresentation;
    // Every presentation callback looks up MenuBarManager::shared() at call time instead of
    // capturing it.
    presentation.isCommandPaletteVisible = []() { return MenuBarManager::shared().isCommandPaletteVisible(); };
    presentation.setCommandPaletteVisible = [](bool visible) {
        MenuBarManager::shared().setCommandPaletteVisible(visible);
    };
    presentation.observeCommandPalette = [](std::function<void()> changed) {
        // Returns the connection, so the caller decides how long the subscription lasts.
        return MenuBarManager::shared().signalCommandPaletteVisibleChanged().connect(std::move(changed));
    };
    presentation.close = []() { MenuBarManager::shared().closePresentation(); };
    presentation.togglePinned = []() {
        auto& manager = MenuBarManager::shared();
        // Reads the current pinned state and sets its opposite: pinned becomes unpinned and the
        // reverse.
        manager.setPinned(!manager.isPinned());
    };

    auto& footer = services.menuBarFooter;
    footer.isPinned = []() { return MenuBarManager::shared().isPinned(); };
    footer.observePinned = [](std::function<void()> changed) {
        return MenuBarManager::shared().signalPinnedChanged().connect(std::move(changed));
    };
    footer.isFloatingWindowMode = []() { return floatingMode(); };
    return services;
}

void AppDelegate::installApplicationActions() {
    namespace A = ActionNames;
    auto& app = *application_;
    app.add_action(A::quit, lifetime_.wrap([this]() {
        // Over the window the key came from (Settings and onboarding are not among the
        // application's windows); from the tray, over its shown window, else mid-screen.
        auto* from = SecondaryWindowPlacement::activeWindow(nullptr);
        // Falls back to the application's active window only when no window had the key and that
        // window is visible.
        if (auto* shown = application_->get_active_window(); !from && shown && shown->get_visible()) from = shown;
        // The application quits only from the confirmation callback, so a declined dialog leaves
        // everything running.
        FooterActionsView::askToQuit(from, [this]() { application_->quit(); });
    }));
    // The tab's raw value, or "" for the tab the window remembers.
    app.add_action_with_parameter(A::settings, Glib::VariantType("s"),
                                  lifetime_.wrap(std::function<void(const Glib::VariantBase&)>(
                                      [this](const Glib::VariantBase& value) {
                                          // Because the action is declared with type "s", only
                                          // string parameters reach this handler.
                                          const auto tab =
                                              Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value)
                                                  .get();
                                          // Unknown raw values, including "", leave the stored tab
                                          // as it was, so the window opens on the tab it
                                          // remembers.
                                          if (auto chosen = settingsTabFromRawValue(tab.raw())) {
                                              storeSettingsTab(UserDefaults::standard(), *chosen);
                                          }
                                          openSettings();
                                      })));
    app.add_action(A::newWindow, lifetime_.wrap([this]() {
        auto& manager = MenuBarManager::shared();
        // An unpinned popover makes way for the window; a floating or pinned one stays.
        if (!floatingMode() && !manager.isPinned() && manager.isPresentationShown()) manager.closePresentation();
        // The main window opens on the main queue 100 ms after the close above has been requested,
        // not in this same call.
        MainQueue::after(std::chrono::milliseconds(100), lifetime_.wrap([this]() { openMainWindow(); }));
    }));
    app.add_action(A::profilePicker, [this]() {
        auto& picker = *profilePicker_;
        // Works as a toggle: a visible picker closes, and a hidden or absent one is shown.
        if (picker.window() && picker.window()->get_visible()) {
            picker.close();
        } else {
            // Over the shown popover, even while one of its windows (Settings) has the
            // keyboard; else over the window the key came from.
            auto* popover = MenuBarManager::shared().popover();
            picker.show(popover && popover->isShown() ? popover : SecondaryWindowPlacement::activeWindow(nullptr));
        }
    });
    app.add_action(A::shortcutsWindow,
                   [this]() { ManagementWindowManager::shared().showShortcutsWindow(application_); });
    // Every name in applicationWide must have been added above; a missing one throws out of the
    // constructor.
    for (const char* name : A::applicationWide) {
        if (!app.lookup_action(name)) throw std::logic_error(std::string("The application lacks its action ") + name);
    }
    // Installed after the actions, so the accelerators point at actions that already exist.
    SurfaceActions::installAccelerators(app);
}

MenuBarContextMenu::Actions AppDelegate::trayMenuActions() {
    MenuBarContextMenu::Actions actions;
    actions.profiles = &profiles_;
    // The tray captures its own reference to the application rather than this, so activation does
    // not go through the delegate.
    auto application = application_;
    actions.activate = [application](const std::string& detailedAction) {
        Glib::ustring name;
        Glib::VariantBase target;
        // For "app.quit" this yields the name "app.quit" and no target. The substring after the
        // first '.' is then "quit". A name with no '.' gives npos + 1, which is 0, and the whole
        // name is used.
        Gio::Action::parse_detailed_name_variant(detailedAction, name, target);
        // The tray's entries are the application's actions ("app.quit").
        application->activate_action(name.substr(name.find('.') + 1), target);
    };
    // What the tray opens comes from no window: it opens in the middle of the screen, whichever
    // window had the focus before the tray's menu.
    SharedCommandActions::Services fromTray;
    // Passes no origin window, so workspaces opened from the tray are centred on the screen.
    fromTray.openWorkspaceWindow = lifetime_.wrap(std::function<void(const Workspace&, const std::string&)>(
        [this](const Workspace& workspace, const std::string& profileId) {
            openWorkspaceWindow(workspace, profileId, nullptr);
        }));
    fromTray.confirmBookmarkRemoval = &BookmarkRemovalAlert::ask;
    // A command object separate from services_.commands, because surface commands place windows
    // over the active window and the tray's do not.
    auto trayCommands = std::make_shared<const SharedCommandActions>(std::move(fromTray));
    // Each callback captures the shared pointer, keeping the tray's command object alive for as
    // long as the actions exist.
    actions.openWorkspaceWindow = [trayCommands](const Workspace& workspace, const std::string& profileId) {
        trayCommands->openWorkspaceWindow(workspace, profileId);
    };
    actions.openBookmarkInNewWindow = [trayCommands](const BookmarkedChat& bookmark, const std::string& profileId) {
        trayCommands->openBookmarkInNewWindow(bookmark, profileId);
    };
    return actions;
}

MenuBarManager::ContentFactory AppDelegate::buildMenuBarContent() {
    // A new screenshot manager on every build replaces the member; older factories keep the
    // manager they captured.
    screenshotManager_ = std::make_shared<ScreenshotManager>(PortalScreenshotCapture::makeDefault());
    screenshotManager_->webViewStore = menuBarStore_;
    auto screenshot = screenshotManager_;
    auto footer = services_.menuBarFooter;

    // The presentation shows the profile that is active when it is built; a switch builds it again.
    const auto profileId = profiles_.activeProfileId();
    auto dataStoreIdentifier = profiles_.dataStoreIdentifier(profileId);
    // A separate AppSetup for the active profile, independent of the launch-time appSetup_, so a
    // presentation built after a switch reads that profile's database.
    auto setup = std::make_shared<AppSetup>(DatabaseManager::forProfile(profiles_, profileId));
    // The autocomplete manager uses that profile's database and drives the current menu-bar page.
    slashAutocompleteManager_ =
        WindowPageHandles::splitPanelPageHandles(setup->databaseManager()).makeAutocompleteManager(menuBarStore_);
    MenuBarManager::shared().setTypeAheadPage(std::make_shared<PromptTypeAheadPage>(menuBarStore_));
    // Held weakly because the store owns the signal that owns this handler; a strong capture would
    // keep the store alive through its own signal.
    std::weak_ptr<WebViewStore> weakMenuBarStore = menuBarStore_;
    menuBarStore_->signalPageLoaded().connect([weakMenuBarStore]() {
        // Keys typed at a summon while the page loaded go to its prompt now.
        MenuBarManager::shared().presentationPageLoaded();
        // The prompt is focused while the popover is drawn off screen, so keys typed right
        // after the first summon land in it.
        MenuBarManager::shared().preparePresentation([weakMenuBarStore]() {
            if (auto store = weakMenuBarStore.lock()) store->focusPrompt();
        });
    });
    // Copied now so later reassignment of the members does not change what this factory builds.
    auto store = menuBarStore_;
    auto toasts = menuBarToastManager_;
    auto autocomplete = slashAutocompleteManager_;
    // Points at a member, so the factory may only run while the delegate exists.
    const AppServices* services = &services_;
    auto application = application_;
    return [services, footer, screenshot, store, setup, autocomplete, dataStoreIdentifier, toasts,
            application]() -> Gtk::Widget* {
        // Managed, so the widget belongs to the container it is added to.
        auto* layout = Gtk::make_managed<MenuBarLayout>(
            services->window, services->menuBarPresentation, footer, [screenshot]() { screenshot->takeScreenshot(); },
            store, setup, autocomplete, dataStoreIdentifier, toasts);
        // The presentation is one of the application's windows, so the application's
        // accelerators and actions reach it (set directly: it hides without leaving).
        layout->signal_realize().connect([layout, application]() {
            // The root is the toplevel; the cast yields null when that root is not a window.
            auto* window = dynamic_cast<Gtk::Window*>(layout->get_root());
            // Only sets the application when none is set, leaving an already registered window as
            // it is.
            if (window && !window->get_application()) window->set_application(application);
        });
        return layout;
    };
}

void AppDelegate::performDeferredSetup() {
    // Makes every call after the first a no-op.
    if (didSetUp_) return;
    didSetUp_ = true;
    auto content = buildMenuBarContent();
    // The toast manager is set before DesktopIntegration starts the presentation from the content
    // built above.
    MenuBarManager::shared().setToastManager(menuBarToastManager_);
    // The tray item, the presentation, the updater and the global hot key (kept registered as
    // the preference changes).
    DesktopIntegration::shared().start(std::move(content), trayMenuActions());

    profileChangeObserver_ = NotificationCenter::defaultCenter().observe(
        notifications::activeProfileDidChange,
        [this]() { MainQueue::async(lifetime_.wrap([this]() { handleProfileChange(); })); });
    windowModeChangeObserver_ =
        NotificationCenter::defaultCenter().observe(notifications::windowModeDidChange, [this]() {
            // Once the main loop turns, or at once for a tray click or hot key that comes first.
            MenuBarManager::shared().expectRebuild(lifetime_.wrap([this]() { handleWindowModeChange(); }));
            MainQueue::async([]() { MenuBarManager::shared().runPendingRebuild(); });
        });
}

void AppDelegate::registerHotKey() { DesktopIntegration::shared().registerHotKey(); }

void AppDelegate::handleWindowModeChange() {
    auto& manager = MenuBarManager::shared();
    // Existing presentations are dropped before the new content is built, so the popover and the
    // floating window never exist together.
    manager.dropPresentations();
    auto content = buildMenuBarContent();
    // The preference is read again here, so the rebuild follows the mode that is set when it runs,
    // not when the notification was posted.
    if (floatingMode()) {
        manager.createFloatingWindow(std::move(content));
    } else {
        manager.createPopover(std::move(content));
    }
    log().info(floatingMode() ? "Presentation rebuilt as a floating window" : "Presentation rebuilt as a tray popover");
    auto toasts = menuBarToastManager_;
    const std::string text = floatingMode() ? "Switched to floating window" : "Switched to tray popover";
    // Shown on a later turn of the main loop, after the new presentation has been created above.
    MainQueue::async([toasts, text]() { toasts->show(text); });
}

void AppDelegate::handleProfileChange() {
    auto& manager = MenuBarManager::shared();
    manager.closePresentation();
    // A fresh page handle and toast manager, so the new profile's presentation shares no page with
    // the previous one.
    menuBarStore_ = WebViewStore::create();
    menuBarToastManager_ = std::make_shared<ToastManager>();
    auto content = buildMenuBarContent();
    manager.setToastManager(menuBarToastManager_);
    // The toast manager is set before the content is swapped, so toasts from the new content go to
    // the new manager.
    manager.rebuildContent(std::move(content));
    manager.showPopover();
    auto toasts = menuBarToastManager_;
    // The name is read now and captured by value for the deferred toast.
    const std::string name = profiles_.activeProfile().name;
    MainQueue::async([toasts, name]() {
        toasts->show("Switched to " + name);
        Logger::shared().info("[AppDelegate] Profile switch shown in the presentation");
    });
}

void AppDelegate::closeStrayStartupWindows() {
    auto& manager = MenuBarManager::shared();
    // get_windows returns a copy of the list, so closing windows inside the loop does not disturb
    // the iteration.
    for (auto* window : application_->get_windows()) {
        if (!window) continue;
        if (onboardingWindowController_ && window == onboardingWindowController_->window()) continue;
        if (window == static_cast<Gtk::Window*>(manager.popover())) continue;
        if (window == static_cast<Gtk::Window*>(manager.floatingWindow())) continue;
        const std::string type = G_OBJECT_TYPE_NAME(window->gobj());
        // Windows whose GType name contains "Settings" or "Preferences" are spared by name alone.
        if (type.find("Settings") != std::string::npos || type.find("Preferences") != std::string::npos) continue;
        log().info("\U0001F6AB Closing unwanted startup window: " + type);
        window->close();
    }
}

void AppDelegate::checkOnboarding() {
    log().info("\U0001F4E6 Current bundle ID: " + std::string(application_->get_id()));
    const bool seen = UserDefaults::standard().boolForKey("hasSeenOnboarding");
    log().info(std::string("\U0001F4CB Onboarding check: hasSeenOnboarding = ") + (seen ? "true" : "false"));
    if (seen) {
        log().info("\u2713 Onboarding already completed - Skipping");
        return;
    }
    log().info("\U0001F3AC First launch detected - Opening onboarding window manually");
    // The completion hops to the main queue, so completeOnboarding, which releases this
    // controller, runs only after the controller's own callback has returned.
    onboardingWindowController_ = std::make_unique<OnboardingWindowController>(
        lifetime_.wrap([this]() { MainQueue::async(lifetime_.wrap([this]() { completeOnboarding(); })); }),
        ShortcutPreferences::shared(), HotKeyCenter::shared(), PermissionManager::shared(), application_);
    onboardingWindowController_->showWindow();
}

void AppDelegate::completeOnboarding() {
    log().info("\U0001F389 Onboarding completed by user");
    // The flag is stored before the window closes, so later launches skip onboarding even if
    // closing goes wrong.
    UserDefaults::standard().setBool("hasSeenOnboarding", true);
    if (onboardingWindowController_) {
        log().info("\U0001F3AC Closing onboarding window");
        onboardingWindowController_->close();
        // The controller moves into a shared pointer held by an empty task, so it is destroyed on
        // a later turn of the main loop, after close() and its caller have finished.
        MainQueue::async(
            [held = std::shared_ptr<OnboardingWindowController>(std::move(onboardingWindowController_))]() {});
    }
    // The popover is shown once onboarding ends, whether or not a controller existed.
    MenuBarManager::shared().showPopover();
}

void AppDelegate::openSettings() { settingsWindows_->showSettings(); }

void AppDelegate::openMainWindow() {
    const auto profileId = profiles_.activeProfileId();
    // A window of another profile syncs that profile's gems into that profile's own table.
    auto setup = profileId == appSetup_->databaseManager()->profileId()
                     ? appSetup_
                     : std::make_shared<AppSetup>(DatabaseManager::forProfile(profiles_, profileId));
    // Managed content, owned by the window it is placed in.
    auto* content = Gtk::make_managed<WindowContentView>(services_.window, setup, profileId);
    content->set_size_request(mainWindowMinWidth, mainWindowMinHeight);
    auto* window = ProfileBoundWindow::open(profiles_, profileId, "Tavrin", *content,
                                            SecondaryWindowPlacement::activeWindow(nullptr));
    // Open may return null, and only a window that exists is added, which lets the application's
    // actions and accelerators reach it.
    if (window) application_->add_window(*window);
}

void AppDelegate::openWorkspaceWindow(const Workspace& workspace, const std::string& profileId, Gtk::Window* origin) {
    // The workspace's name is passed along with it. A null result adds nothing to the application.
    if (auto* window =
            WorkspaceLauncher::openWindow(services_.window, workspace, profileId, workspace.name, origin)) {
        application_->add_window(*window);
    }
}

}  // namespace tavrin

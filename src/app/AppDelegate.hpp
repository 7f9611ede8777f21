#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glibmm/refptr.h>

#include "app/AppServices.hpp"
#include "app/MenuBarManager.hpp"
#include "core/NotificationCenter.hpp"

namespace Gtk {
class Application;
class Widget;
class Window;
}  // namespace Gtk

namespace tavrin {

class AppSetup;
class OnboardingWindowController;
class ProfileManager;
class SaveFailureNotice;
class ProfilePickerWindowController;
class SettingsWindowManager;
class ScreenshotManager;
class SlashCommandAutocompleteManager;
class ToastManager;
class WebViewStore;

// The application's delegate: runs the launch sequence, owns the menu-bar page (its page
// handle, toasts and slash-command autocompletion), rebuilds the menu-bar content when the
// active profile or the window mode changes, keeps the global hot key registered, carries the
// application-wide actions, runs the first-run onboarding and opens main windows. It hands the
// profile list, or a surface's profile and database, to each surface it makes.
// One per process, main thread only.
class AppDelegate {
public:
    // `profiles`: the process's profile list, which outlives the delegate.
    AppDelegate(Glib::RefPtr<Gtk::Application> application, ProfileManager& profiles);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The launch sequence, once the application has started.
    void applicationDidFinishLaunching();
    void performDeferredSetup();
    void registerHotKey();
    void handleWindowModeChange();
    void handleProfileChange();
    void closeStrayStartupWindows();
    void checkOnboarding();
    void completeOnboarding();

    // A new window of the "main" group, centred over the window the user is in (or the screen).
    void openMainWindow();
    // A new window of `profileId` on the workspace's addresses, centred over `origin` (the
    // window it is opened from), or on the screen without one (from the tray).
    void openWorkspaceWindow(const Workspace& workspace, const std::string& profileId, Gtk::Window* origin);
    // The settings window on the tab stored in "selectedSettingsTab" (the "app.settings" action).
    void openSettings();

    const AppServices& services() const { return services_; }
    const std::shared_ptr<AppSetup>& appSetup() const { return appSetup_; }
    const std::shared_ptr<WebViewStore>& menuBarStore() const { return menuBarStore_; }
    const std::shared_ptr<ToastManager>& menuBarToastManager() const { return menuBarToastManager_; }
    OnboardingWindowController* onboardingWindowController() const { return onboardingWindowController_.get(); }

private:
    AppServices makeServices();
    // The application-wide actions ("app.quit", "app.settings", "app.new-window",
    // "app.profile-picker", "app.shortcuts-window") and the accelerators of every action.
    void installApplicationActions();
    MenuBarContextMenu::Actions trayMenuActions();
    MenuBarManager::ContentFactory buildMenuBarContent();

    // First, so that the services' callbacks made in the constructor can be tied to it.
    LifetimeGuard lifetime_;
    Glib::RefPtr<Gtk::Application> application_;
    ProfileManager& profiles_;
    AppServices services_;
    std::shared_ptr<AppSetup> appSetup_;
    std::shared_ptr<WebViewStore> menuBarStore_;
    std::shared_ptr<ToastManager> menuBarToastManager_;
    std::shared_ptr<SlashCommandAutocompleteManager> slashAutocompleteManager_;
    std::shared_ptr<ScreenshotManager> screenshotManager_;
    std::unique_ptr<OnboardingWindowController> onboardingWindowController_;
    std::unique_ptr<SettingsWindowManager> settingsWindows_;
    std::unique_ptr<SaveFailureNotice> saveFailureNotice_;
    // The keyboard profile picker over the application's profile list.
    std::unique_ptr<ProfilePickerWindowController> profilePicker_;
    ObserverToken profileChangeObserver_;
    ObserverToken windowModeChangeObserver_;
    ObserverToken switchFailed_;
    bool didSetUp_ = false;
};

}  // namespace tavrin

#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <sigc++/signal.h>

#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"

namespace tavrin {

class LoginItemService;
class NotificationCenter;
class UpdateService;
class UserDefaults;

// The state behind the General pane (launch at login, automatic updates, the version line)
// and the window mode that the Shortcuts pane's style picker drives. Stores nothing itself:
// the login item is the platform's, the update switch the updater's, the window mode a user
// default. Main thread only.
class GeneralSettingsViewModel {
public:
    static constexpr const char* floatingWindowModeKey = "useFloatingWindowMode";
    // The login item is read again this long after a toggle.
    static constexpr std::chrono::milliseconds launchAtLoginRecheckDelay{300};

    // Reads the settings from the main loop once made.
    GeneralSettingsViewModel(LoginItemService& loginItem, UpdateService& updates, UserDefaults& defaults,
                             NotificationCenter& notifications);

    bool isLaunchAtLoginEnabled() const { return isLaunchAtLoginEnabled_; }
    bool isFloatingWindowMode() const { return isFloatingWindowMode_; }

    // Asks the login item for a fresh status and copies what it says now, and the window mode.
    void loadSettings();
    // Flips the login item; the switch follows 0.3 seconds later.
    void toggleLaunchAtLogin();
    // Flips, stores and announces the window mode.
    void toggleWindowMode();

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool enabled);
    bool canCheckForUpdates() const;
    void checkForUpdates();
    // "v1.2 (45)", and " · Checked 5 min. ago" once a check has run.
    std::string versionText(std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) const;
    static std::string versionText(const std::optional<std::string>& version, const std::optional<std::string>& build,
                                   std::optional<std::chrono::system_clock::time_point> lastCheck,
                                   std::chrono::system_clock::time_point now);

    // Fires when any value above changed, the updater's included.
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    void setLaunchAtLoginEnabled(bool enabled);

    LoginItemService& loginItem_;
    UpdateService& updates_;
    UserDefaults& defaults_;
    NotificationCenter& notifications_;
    bool isLaunchAtLoginEnabled_ = false;
    bool isFloatingWindowMode_ = false;
    sigc::signal<void()> changed_;
    ObserverToken updatesChanged_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

/*
 * Backs the General pane by reading and flipping state held elsewhere: the login item service, the
 * updater and a user default. The constructor forwards the updater's change signal and defers the
 * first loadSettings to the main loop. Each method that changes what the pane shows emits
 * changed_, so the view re-reads the getters.
 */
#include "settings/GeneralSettingsViewModel.hpp"

#include "core/BuildConfig.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"
#include "settings/LoginItemService.hpp"
#include "settings/RelativeTimeText.hpp"
#include "settings/UpdateService.hpp"

namespace tavrin {

GeneralSettingsViewModel::GeneralSettingsViewModel(LoginItemService& loginItem, UpdateService& updates,
                                                   UserDefaults& defaults, NotificationCenter& notifications)
    : loginItem_(loginItem), updates_(updates), defaults_(defaults), notifications_(notifications) {
    // Forwarding the updater's own signal lets the pane follow update state that changes outside
    // this class; the connection is kept in updatesChanged_.
    updatesChanged_ = ObserverToken(updates_.signalChanged().connect([this]() { changed_.emit(); }));
    MainQueue::async(lifetime_.wrap([this]() { loadSettings(); }));
}

void GeneralSettingsViewModel::loadSettings() {
    // refreshStatus publishes the fresh state from the main loop, so isEnabled on the next line
    // gives the state known at this moment.
    loginItem_.refreshStatus();
    isLaunchAtLoginEnabled_ = loginItem_.isEnabled();
    isFloatingWindowMode_ = defaults_.boolForKey(floatingWindowModeKey);
    changed_.emit();
}

void GeneralSettingsViewModel::setLaunchAtLoginEnabled(bool enabled) {
    isLaunchAtLoginEnabled_ = enabled;
    changed_.emit();
}

void GeneralSettingsViewModel::toggleLaunchAtLogin() {
    // Both steps are queued at once, so the 300 ms delay counts from this call, not from when
    // toggle runs. The recheck is needed because toggle only starts the change and the new state
    // follows later.
    MainQueue::async(lifetime_.wrap([this]() { loginItem_.toggle(); }));
    MainQueue::after(launchAtLoginRecheckDelay,
                     lifetime_.wrap([this]() { setLaunchAtLoginEnabled(loginItem_.isEnabled()); }));
}

void GeneralSettingsViewModel::toggleWindowMode() {
    // A mode that could not be saved is not switched to (the store reports why).
    if (!defaults_.setBool(floatingWindowModeKey, !isFloatingWindowMode_)) {
        // Emitting even on failure makes a switch the user already flipped re-read the unchanged
        // mode and snap back.
        changed_.emit();
        return;
    }
    isFloatingWindowMode_ = !isFloatingWindowMode_;
    changed_.emit();
    // The notification goes out only after the flag and the store agree, so listeners that read
    // the default see the new mode.
    notifications_.post(notifications::windowModeDidChange);
}

bool GeneralSettingsViewModel::automaticallyChecksForUpdates() const {
    return updates_.automaticallyChecksForUpdates();
}

void GeneralSettingsViewModel::setAutomaticallyChecksForUpdates(bool enabled) {
    updates_.setAutomaticallyChecksForUpdates(enabled);
    changed_.emit();
}

bool GeneralSettingsViewModel::canCheckForUpdates() const { return updates_.canCheckForUpdates(); }

void GeneralSettingsViewModel::checkForUpdates() { updates_.checkForUpdates(); }

std::string GeneralSettingsViewModel::versionText(std::chrono::system_clock::time_point now) const {
    return versionText(std::string(build::version), std::string(build::buildNumber), updates_.lastUpdateCheckDate(),
                       now);
}

std::string GeneralSettingsViewModel::versionText(const std::optional<std::string>& version,
                                                  const std::optional<std::string>& build,
                                                  std::optional<std::chrono::system_clock::time_point> lastCheck,
                                                  std::chrono::system_clock::time_point now) {
    // Missing and empty strings both read as Unknown. Version "1.2" with no build and no last
    // check gives "v1.2 (Unknown)"; with a last check, the middle dot and the relative time are
    // appended.
    auto orUnknown = [](const std::optional<std::string>& value) {
        return value && !value->empty() ? *value : std::string("Unknown");
    };
    std::string text = "v" + orUnknown(version) + " (" + orUnknown(build) + ")";
    if (lastCheck) text += " \u00B7 Checked " + relativeTimeText(*lastCheck, now);
    return text;
}

}  // namespace tavrin

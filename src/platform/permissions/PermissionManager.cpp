/*
 * Answers permission questions from the PermissionStatusSource it was given and turns a missing
 * permission into a "Grant Access" toast, unless the user's opt-out flag in the user defaults is
 * set. checkPermissions picks at most one of checkAccessibility and checkMicrophone. Each check
 * returns early when the permission is present or opted out, and otherwise posts the toast to the
 * main queue. The toast's button calls back into requestAccessibilityPermission or
 * requestMicrophonePermission through lifetime_.wrap.
 */
#include "platform/permissions/PermissionManager.hpp"

#include "platform/desktop/DesktopSettingsOpener.hpp"
#include "platform/permissions/DesktopPermissionStatus.hpp"
#include "core/Logger.hpp"
#include "storage/ToastManager.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {

PermissionManager::PermissionManager(UserDefaults* defaults, PermissionStatusSource& status,
                                     DesktopSettingsOpener& settings)
    : defaults_(defaults), status_(status), settings_(settings) {}

// Function-local statics are built in order, so status exists before instance takes a reference to
// it, and it is destroyed after instance at exit.
PermissionManager& PermissionManager::shared() {
    static DesktopPermissionStatus status;
    static PermissionManager instance(nullptr, status, DesktopSettingsOpener::shared());
    return instance;
}

// With a null defaults_ the standard defaults are fetched on every read, never cached.
UserDefaults& PermissionManager::defaults() const { return defaults_ ? *defaults_ : UserDefaults::standard(); }

bool PermissionManager::isAccessibilityTrusted() { return status_.isAccessibilityTrusted(); }

MicrophoneStatus PermissionManager::microphoneStatus() { return status_.microphoneStatus(); }

void PermissionManager::checkAccessibility(ToastManager* toastManager) {
    if (status_.isAccessibilityTrusted()) return;
    if (defaults().boolForKey(accessibilityToastOptOutKey)) {
        Logger::shared().info("Accessibility toast skipped — user opted out.");
        return;
    }
    Logger::shared().info("Accessibility permission not granted — showing toast to user.");
    // The log line above is written even when there is no toast manager, so a null manager still
    // leaves a trace.
    if (!toastManager) return;
    auto grant = lifetime_.wrap([this]() { requestAccessibilityPermission(); });
    // The toast is shown on a later main-queue turn, never inside this call.
    MainQueue::async([toastManager, grant]() {
        toastManager->show(accessibilityToastTitle, std::string(grantAccessLabel), true, grant, std::nullopt, {},
                           toastDuration);
    });
}

void PermissionManager::checkMicrophone(ToastManager* toastManager) {
    if (status_.microphoneStatus() == MicrophoneStatus::authorized) return;
    if (defaults().boolForKey(microphoneToastOptOutKey)) {
        Logger::shared().info("Microphone toast skipped — user opted out.");
        return;
    }
    Logger::shared().info("Microphone permission not granted — showing toast to user.");
    if (!toastManager) return;
    // The button's action posts a second main-queue hop before asking, so the request runs after
    // the toast's click handler has returned; both hops go through lifetime_.wrap.
    auto grant =
        lifetime_.wrap([this]() { MainQueue::async(lifetime_.wrap([this]() { requestMicrophonePermission(); })); });
    MainQueue::async([toastManager, grant]() {
        toastManager->show(microphoneToastTitle, std::string(grantAccessLabel), true, grant, std::nullopt, {},
                           toastDuration);
    });
}

// Example: untrusted with the microphone denied shows only the accessibility toast; trusted with
// the microphone denied shows only the microphone toast.
void PermissionManager::checkPermissions(ToastManager* toastManager) {
    if (!status_.isAccessibilityTrusted()) {
        checkAccessibility(toastManager);
    } else if (status_.microphoneStatus() != MicrophoneStatus::authorized) {
        checkMicrophone(toastManager);
    }
}

// True only when trust already exists; false means the settings were asked to open and the caller
// must check again later.
bool PermissionManager::requestAccessibilityPermission() {
    if (status_.isAccessibilityTrusted()) {
        Logger::shared().info("Accessibility permission already granted.");
        return true;
    }
    Logger::shared().warning("Accessibility permission not granted. Opening the desktop settings.");
    openAccessibilitySettings();
    return false;
}

void PermissionManager::openAccessibilitySettings() {
    if (settings_.openAccessibilitySettings()) {
        Logger::shared().info("Opened the desktop settings to the accessibility section.");
    }
}

// answer tolerates an empty callback, so callers may omit done.
void PermissionManager::requestMicrophonePermission(std::function<void(bool granted)> done) {
    auto answer = [done](bool granted) {
        if (done) done(granted);
    };
    switch (status_.microphoneStatus()) {
        // Only an undetermined status asks the source; the answer comes back later through its
        // callback rather than before this returns.
        case MicrophoneStatus::notDetermined:
            Logger::shared().info("Requesting microphone permission...");
            status_.requestMicrophoneAccess([answer](bool granted) {
                if (granted) {
                    Logger::shared().info("Microphone permission granted.");
                } else {
                    Logger::shared().warning("Microphone permission denied by user.");
                }
                answer(granted);
            });
            return;
        case MicrophoneStatus::restricted:
        case MicrophoneStatus::denied:
            Logger::shared().warning("Microphone permission denied or restricted.");
            answer(false);
            return;
        case MicrophoneStatus::authorized:
            Logger::shared().info("Microphone permission already granted.");
            answer(true);
            return;
    }
    // Reached only for a value outside the four enumerators, since every listed case returns.
    Logger::shared().error("Unknown microphone permission status.");
    answer(false);
}

void PermissionManager::openMicrophoneSettings() {
    Logger::shared().info("Microphone access is asked for by the Gemini page and granted to the Gemini origin only.");
}

}  // namespace tavrin

#pragma once

#include <functional>

#include "platform/permissions/PermissionStatusSource.hpp"
#include "core/MainQueue.hpp"
#include "settings/PermissionService.hpp"

namespace tavrin {

class DesktopSettingsOpener;
class ToastManager;
class UserDefaults;

// Tells the user about a missing permission with a "Grant Access" toast, asks the desktop for
// each permission and opens the desktop's accessibility settings. Keeps no state of its own.
// Main thread only.
class PermissionManager : public PermissionService {
public:
    static constexpr const char* accessibilityToastOptOutKey = "accessibilityToastOptOut";
    static constexpr const char* microphoneToastOptOutKey = "microphoneToastOptOut";
    static constexpr const char* accessibilityToastTitle =
        "Accessibility permission is required for global shortcuts to work.";
    static constexpr const char* microphoneToastTitle = "Microphone permission is required for voice input in Gemini.";
    static constexpr const char* grantAccessLabel = "Grant Access";
    static constexpr double toastDuration = 8.0;

    // `defaults` null means the standard user defaults, looked up at each read.
    PermissionManager(UserDefaults* defaults, PermissionStatusSource& status, DesktopSettingsOpener& settings);

    // Over the standard user defaults and the desktop's answers.
    static PermissionManager& shared();

    // Each shows its toast (on the main loop) when its permission is missing and the user
    // hasn't opted out; without a toast manager it only logs.
    void checkAccessibility(ToastManager* toastManager);
    void checkMicrophone(ToastManager* toastManager);
    // Accessibility first; the microphone only for a trusted process. At most one toast.
    void checkPermissions(ToastManager* toastManager);

    bool isAccessibilityTrusted() override;
    MicrophoneStatus microphoneStatus();
    bool isMicrophoneAuthorized() override { return microphoneStatus() == MicrophoneStatus::authorized; }

    bool requestAccessibilityPermission() override;
    void openAccessibilitySettings();
    void requestMicrophonePermission(std::function<void(bool granted)> done = {}) override;
    // The page asks for the microphone itself (WebKit's prompt, answered for the Gemini origin
    // only), so there is no desktop page to open; this only says so in the log.
    void openMicrophoneSettings() override;

private:
    UserDefaults& defaults() const;

    UserDefaults* defaults_;
    PermissionStatusSource& status_;
    DesktopSettingsOpener& settings_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

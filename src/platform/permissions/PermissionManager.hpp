#pragma once

#include <functional>

#include "platform/permissions/PermissionStatusSource.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

class DesktopSettingsOpener;
class ToastManager;
class UserDefaults;

// Tells the user about a missing permission with a "Grant Access" toast, asks the desktop for
// each permission and opens the desktop's accessibility settings. Keeps no state of its own.
// Main thread only.
class PermissionManager {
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

    bool isAccessibilityTrusted();
    MicrophoneStatus microphoneStatus();

    bool requestAccessibilityPermission();
    void openAccessibilitySettings();
    void requestMicrophonePermission(std::function<void(bool granted)> done = {});

private:
    UserDefaults& defaults() const;

    UserDefaults* defaults_;
    PermissionStatusSource& status_;
    DesktopSettingsOpener& settings_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

#pragma once

#include <chrono>
#include <string>

#include <sigc++/signal.h>

#include "core/MainQueue.hpp"

namespace tavrin {

class PermissionService;
class UserDefaults;

// The state behind the Permissions pane: whether each permission is held, as of the last
// check, and the two "don't ask" flags that silence the reminder toasts. Keeps no permission
// state of its own; only the flags are stored. Main thread only.
class PermissionsSettingsViewModel {
public:
    static constexpr const char* accessibilityOptOutKey = "accessibilityToastOptOut";
    static constexpr const char* microphoneOptOutKey = "microphoneToastOptOut";
    // The check that follows a press of the accessibility button waits this long.
    static constexpr std::chrono::milliseconds accessibilityRecheckDelay{1000};

    // `needsDesktopShortcut`: the session grabs no hot key of its own (Wayland), so the user
    // binds "tavrin --toggle" in the desktop's keyboard settings. Reads both flags (showing
    // the pane stores nothing), then starts a check.
    PermissionsSettingsViewModel(PermissionService& permissions, UserDefaults& defaults, bool needsDesktopShortcut);

    bool isAccessibilityGranted() const { return isAccessibilityGranted_; }
    bool isMicrophoneGranted() const { return isMicrophoneGranted_; }
    bool isAccessibilityOptedOut() const { return isAccessibilityOptedOut_; }
    bool isMicrophoneOptedOut() const { return isMicrophoneOptedOut_; }
    // Each assignment is stored at once; one that cannot be stored leaves the flag as it was.
    void setAccessibilityOptedOut(bool optedOut);
    void setMicrophoneOptedOut(bool optedOut);

    // What the rows say is true on this desktop.
    std::string accessibilityDescription() const;
    static std::string microphoneDescription();

    // Reads both permissions from the main loop.
    void checkPermissions();
    void requestAccessibility();
    void requestMicrophone();
    void openMicrophoneSettings();

    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    PermissionService& permissions_;
    UserDefaults& defaults_;
    bool needsDesktopShortcut_;
    bool isAccessibilityGranted_ = false;
    bool isMicrophoneGranted_ = false;
    bool isMicrophoneOptedOut_ = false;
    bool isAccessibilityOptedOut_ = false;
    sigc::signal<void()> changed_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

/*
 * Backs the Permissions pane. Permission state is only read from PermissionService on the main
 * loop, and the two opt-out flags are read from and written to UserDefaults. Requests go to the
 * service and end in a fresh checkPermissions, and every state change emits changed_.
 */
#include "settings/PermissionsSettingsViewModel.hpp"

#include "core/UserDefaults.hpp"
#include "settings/PermissionService.hpp"

namespace tavrin {

// The flags are initialised from defaults_, which works only because defaults_ is declared before
// both flag members.
PermissionsSettingsViewModel::PermissionsSettingsViewModel(PermissionService& permissions, UserDefaults& defaults,
                                                           bool needsDesktopShortcut)
    : permissions_(permissions),
      defaults_(defaults),
      needsDesktopShortcut_(needsDesktopShortcut),
      isMicrophoneOptedOut_(defaults_.boolForKey(microphoneOptOutKey)),
      isAccessibilityOptedOut_(defaults_.boolForKey(accessibilityOptOutKey)) {
    checkPermissions();
}

void PermissionsSettingsViewModel::setAccessibilityOptedOut(bool optedOut) {
    // The flag changes only when the store accepts the value, but changed_ fires either way so a
    // toggle the user moved snaps back.
    if (defaults_.setBool(accessibilityOptOutKey, optedOut)) isAccessibilityOptedOut_ = optedOut;
    changed_.emit();
}

void PermissionsSettingsViewModel::setMicrophoneOptedOut(bool optedOut) {
    if (defaults_.setBool(microphoneOptOutKey, optedOut)) isMicrophoneOptedOut_ = optedOut;
    changed_.emit();
}

std::string PermissionsSettingsViewModel::accessibilityDescription() const {
    if (needsDesktopShortcut_) {
        return "On Wayland, bind \u201Ctavrin --toggle\u201D to a shortcut in the desktop\u2019s keyboard settings to "
               "toggle Tavrin from anywhere.";
    }
    return "The global keyboard shortcut toggles Tavrin from anywhere; on X11 it needs no extra access.";
}

std::string PermissionsSettingsViewModel::microphoneDescription() {
    return "Voice input asks for the microphone in the Gemini page; Tavrin allows it for Gemini only.";
}

void PermissionsSettingsViewModel::checkPermissions() {
    MainQueue::async(lifetime_.wrap([this]() {
        isAccessibilityGranted_ = permissions_.isAccessibilityTrusted();
        isMicrophoneGranted_ = permissions_.isMicrophoneAuthorized();
        changed_.emit();
    }));
}

void PermissionsSettingsViewModel::requestAccessibility() {
    permissions_.requestAccessibilityPermission();
    // The grant happens in the desktop rather than in this call, so the state is read again after
    // accessibilityRecheckDelay and the returned value is not used.
    MainQueue::after(accessibilityRecheckDelay, lifetime_.wrap([this]() { checkPermissions(); }));
}

void PermissionsSettingsViewModel::requestMicrophone() {
    // The queued step and the service's callback both return early once this token has expired, so
    // neither touches this object afterwards.
    std::weak_ptr<char> alive = lifetime_.token();
    MainQueue::async([this, alive]() {
        if (!alive.lock()) return;
        permissions_.requestMicrophonePermission([this, alive](bool granted) {
            if (!alive.lock()) return;
            // A refusal sends the user to the microphone settings; either way, both permissions
            // are read again.
            if (!granted) openMicrophoneSettings();
            checkPermissions();
        });
    });
}

void PermissionsSettingsViewModel::openMicrophoneSettings() { permissions_.openMicrophoneSettings(); }

}  // namespace tavrin

/*
 * Adapts the permission manager to the onboarding's permission interface, each method forwarding
 * one call.
 */
#include "onboarding/views/DesktopOnboardingPermissions.hpp"

#include "platform/permissions/PermissionManager.hpp"

namespace tavrin {

bool DesktopOnboardingPermissions::isAccessibilityGranted() { return permissions_.isAccessibilityTrusted(); }

bool DesktopOnboardingPermissions::isMicrophoneGranted() {
    return permissions_.microphoneStatus() == MicrophoneStatus::authorized;
}

void DesktopOnboardingPermissions::requestAccessibility() { permissions_.requestAccessibilityPermission(); }

// The manager's boolean result is dropped: a non-empty done runs with no argument whatever the
// outcome, so callers must read the state again themselves.
void DesktopOnboardingPermissions::requestMicrophone(std::function<void()> done) {
    permissions_.requestMicrophonePermission([done = std::move(done)](bool) {
        if (done) done();
    });
}

}  // namespace tavrin

#pragma once

#include "onboarding/OnboardingPermissions.hpp"

namespace tavrin {

class PermissionManager;

// Answers the onboarding's permission questions from the desktop's permission manager.
class DesktopOnboardingPermissions : public OnboardingPermissions {
public:
    explicit DesktopOnboardingPermissions(PermissionManager& permissions) : permissions_(permissions) {}

    bool isAccessibilityGranted() override;
    bool isMicrophoneGranted() override;
    void requestAccessibility() override;
    void requestMicrophone(std::function<void()> done) override;

private:
    PermissionManager& permissions_;
};

}  // namespace tavrin

#pragma once

#include <functional>

namespace tavrin {

// What the onboarding needs of the desktop's permissions; the view layer answers it from the
// platform's permission manager, tests from a stand-in.
class OnboardingPermissions {
public:
    virtual ~OnboardingPermissions() = default;

    virtual bool isAccessibilityGranted() = 0;
    virtual bool isMicrophoneGranted() = 0;
    // Asks the desktop (it may open its settings); the answer shows up at a later check.
    virtual void requestAccessibility() = 0;
    // Asks the user; `done` runs on the main thread once they have answered.
    virtual void requestMicrophone(std::function<void()> done) = 0;
};

}  // namespace tavrin

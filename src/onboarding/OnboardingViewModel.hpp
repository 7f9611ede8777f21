#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "onboarding/OnboardingPermissions.hpp"
#include "onboarding/OnboardingStep.hpp"

namespace tavrin {

// The state of the first-run walk-through: the step on screen, when the user may go on, the
// permission flags (read again every second) and whether the global hot key has fired while
// the hot-key step showed. Main thread only.
class OnboardingViewModel {
public:
    // Where the hot key comes from: an X key grab, or, on Wayland, a desktop shortcut the user
    // binds to "tavrin --toggle".
    enum class Session { x11, wayland };

    static constexpr unsigned int permissionPollMilliseconds = 1000;

    OnboardingViewModel(OnboardingPermissions& permissions, Session session);
    ~OnboardingViewModel();
    OnboardingViewModel(const OnboardingViewModel&) = delete;
    OnboardingViewModel& operator=(const OnboardingViewModel&) = delete;

    OnboardingStep currentStep() const { return currentStep_; }
    bool hotkeyTested() const { return hotkeyTested_; }
    bool hasAccessibilityPermission() const { return hasAccessibilityPermission_; }
    bool hasMicrophonePermission() const { return hasMicrophonePermission_; }
    Session session() const { return session_; }
    // Fires whenever one of the four values above changes.
    sigc::signal<void()>& signalChanged() { return changed_; }

    // The gate of the current step: the permissions step needs Accessibility, the hot-key step a
    // tried hot key; the microphone never gates.
    bool canProceed() const;
    // Goes on one step, in a main-loop task, when the gate allows it now.
    void nextStep();
    // Goes back one step, in a main-loop task; no gate.
    void previousStep();
    void checkPermissions();
    void requestAccessibilityPermission();
    void requestMicrophonePermission();
    // The hot key fired: counts only on the hot-key step, once.
    void markHotkeyTested();

private:
    void setStep(OnboardingStep step);

    OnboardingPermissions& permissions_;
    Session session_;
    OnboardingStep currentStep_ = OnboardingStep::welcome;
    bool hotkeyTested_ = false;
    bool hasAccessibilityPermission_ = false;
    bool hasMicrophonePermission_ = false;
    sigc::signal<void()> changed_;
    ObserverToken hotkeyObserver_;
    sigc::connection permissionTimer_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

/*
 * Tracks the first-run walk-through: the current step, the two permission flags and whether the
 * hotkey was tried, emitting changed_ on each change. Permissions are read through
 * OnboardingPermissions at construction and then polled on a repeating timer until destruction.
 * The hotkey notification marks the hotkey step done, but only while that step is current. Forward
 * and backward moves are queued to a later main-loop turn, and forward moves are allowed only when
 * canProceed is true.
 */
#include "onboarding/OnboardingViewModel.hpp"

#include <glibmm/main.h>

#include "core/Logger.hpp"
#include "core/NotificationNames.hpp"

namespace tavrin {

OnboardingViewModel::OnboardingViewModel(OnboardingPermissions& permissions, Session session)
    : permissions_(permissions), session_(session) {
    // The status item's click and "tavrin --toggle" post it too; each counts as a try.
    hotkeyObserver_ = NotificationCenter::defaultCenter().observe(notifications::hotkeyToggleTriggered, [this]() {
        // The mark runs a main-loop turn later through the view model's lifetime guard.
        MainQueue::async(lifetime_.wrap([this]() { markHotkeyTested(); }));
    });
    // The flags are correct from the start, before the first poll fires.
    checkPermissions();
    permissionTimer_ = Glib::signal_timeout().connect(
        [this]() {
            checkPermissions();
            // Returning true keeps the timeout running; only the destructor's disconnect stops it.
            return true;
        },
        permissionPollMilliseconds);
}

// Stops the timer so it cannot call checkPermissions on a destroyed view model.
OnboardingViewModel::~OnboardingViewModel() { permissionTimer_.disconnect(); }

bool OnboardingViewModel::canProceed() const {
    switch (currentStep_) {
        case OnboardingStep::welcome: return true;
        case OnboardingStep::permissions: return hasAccessibilityPermission_;
        case OnboardingStep::hotkey: return hotkeyTested_;
        case OnboardingStep::completion: return true;
    }
    return false;
}

void OnboardingViewModel::setStep(OnboardingStep step) {
    if (step == currentStep_) return;
    currentStep_ = step;
    changed_.emit();
}

void OnboardingViewModel::nextStep() {
    // canProceed is checked when the call is made, not again when the queued move runs.
    if (!canProceed()) return;
    MainQueue::async(lifetime_.wrap([this]() {
        // From completion (3), the raw value 4 has no step, so the step stays. Likewise,
        // previousStep from welcome gives -1 and nothing changes.
        if (auto next = onboardingStepFromRaw(rawValue(currentStep_) + 1)) setStep(*next);
    }));
}

void OnboardingViewModel::previousStep() {
    MainQueue::async(lifetime_.wrap([this]() {
        if (auto previous = onboardingStepFromRaw(rawValue(currentStep_) - 1)) setStep(*previous);
    }));
}

void OnboardingViewModel::checkPermissions() {
    bool changed = false;
    if (const bool trusted = permissions_.isAccessibilityGranted(); trusted != hasAccessibilityPermission_) {
        hasAccessibilityPermission_ = trusted;
        changed = true;
    }
    // Both checks are collected so that one changed_ covers a change in either flag, or both.
    if (const bool microphone = permissions_.isMicrophoneGranted(); microphone != hasMicrophonePermission_) {
        hasMicrophonePermission_ = microphone;
        changed = true;
    }
    if (changed) changed_.emit();
}

void OnboardingViewModel::requestAccessibilityPermission() { permissions_.requestAccessibility(); }

void OnboardingViewModel::requestMicrophonePermission() {
    // Checks again once the user has answered, without waiting for the next poll.
    permissions_.requestMicrophone(lifetime_.wrap([this]() { checkPermissions(); }));
}

void OnboardingViewModel::markHotkeyTested() {
    // A toggle on any other step, or a second one, is ignored. A press during welcome therefore
    // does not pass the hotkey step in advance.
    if (currentStep_ != OnboardingStep::hotkey || hotkeyTested_) return;
    hotkeyTested_ = true;
    Logger::shared().info("\u2705 User tested hotkey successfully during onboarding");
    changed_.emit();
}

}  // namespace tavrin

#include "onboarding/OnboardingViewModel.hpp"

#include "core/MainQueue.hpp"
#include "core/NotificationNames.hpp"

namespace tavrin {

OnboardingViewModel::OnboardingViewModel(std::function<void()> onComplete) : onComplete_(std::move(onComplete)) {
    hotkeyObserver_ = NotificationCenter::defaultCenter().observe(notifications::hotkeyToggleTriggered, [this]() {
        if (step_ != Step::hotkey || hotkeyTried_) return;
        hotkeyTried_ = true;
        changed_.emit();
    });
}

void OnboardingViewModel::next() {
    switch (step_) {
        case Step::welcome: step_ = Step::permissions; break;
        case Step::permissions: step_ = Step::hotkey; break;
        case Step::hotkey: step_ = Step::done; break;
        case Step::done: complete(); return;
    }
    changed_.emit();
}

void OnboardingViewModel::complete() {
    if (completed_) return;
    completed_ = true;
    if (onComplete_) onComplete_();
}

}  // namespace tavrin

#pragma once

#include <functional>

#include <sigc++/signal.h>

#include "core/NotificationCenter.hpp"

namespace tavrin {

// The first-run steps: welcome, permissions, hot key, done. The hot-key step is passed once the
// user has tried the hot key ("hotkeyToggleTriggered").
class OnboardingViewModel {
public:
    enum class Step { welcome, permissions, hotkey, done };

    explicit OnboardingViewModel(std::function<void()> onComplete);

    Step step() const { return step_; }
    bool hotkeyTried() const { return hotkeyTried_; }
    void next();
    void complete();

    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    Step step_ = Step::welcome;
    bool hotkeyTried_ = false;
    bool completed_ = false;
    std::function<void()> onComplete_;
    sigc::signal<void()> changed_;
    ObserverToken hotkeyObserver_;
};

}  // namespace tavrin

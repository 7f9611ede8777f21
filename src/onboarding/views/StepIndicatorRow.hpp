#pragma once

#include <gtkmm/box.h>

#include "onboarding/OnboardingStep.hpp"

namespace tavrin {

// One row of the onboarding's step list: the step's badge and title, tinted while current,
// with a green check once passed. It takes no clicks.
class StepIndicatorRow : public Gtk::Box {
public:
    StepIndicatorRow(OnboardingStep step, bool isActive, bool isCompleted);

    static const char* title(OnboardingStep step);
    static const char* symbol(OnboardingStep step);
};

}  // namespace tavrin

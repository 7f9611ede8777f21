#pragma once

#include <functional>

#include <gtkmm/box.h>

namespace tavrin {

class OnboardingViewModel;

// The second onboarding page: a card each for Accessibility (required) and the microphone
// (optional) with its state and a button asking for it, and what the hot key needs on this
// desktop. While Accessibility is missing it offers to restart the application.
class PermissionsStepView : public Gtk::Box {
public:
    // `restart` replaces the running program with a fresh start of it.
    PermissionsStepView(OnboardingViewModel& viewModel, std::function<void()> restart);

private:
    void refresh();

    OnboardingViewModel& viewModel_;
    std::function<void()> restart_;
    Gtk::Box cards_{Gtk::Orientation::VERTICAL, 12};
    Gtk::Box note_{Gtk::Orientation::VERTICAL, 10};
};

}  // namespace tavrin

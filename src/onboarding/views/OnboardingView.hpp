#pragma once

#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/stack.h>

#include "onboarding/OnboardingViewModel.hpp"

namespace tavrin {

class HotKeyCenter;
class ShortcutPreferences;

// The onboarding window's content: the step list at the left, the current step's page, and the
// button bar with "Back" and "Next" ("Get Started" on the last page, which runs onComplete).
class OnboardingView : public Gtk::Box {
public:
    struct Services {
        OnboardingPermissions& permissions;
        OnboardingViewModel::Session session;
        ShortcutPreferences& preferences;
        HotKeyCenter& hotKeys;
        // Replaces the running program with a fresh start of it.
        std::function<void()> restart;
        // Whether the desktop shows tray icons; without, the welcome page says how else to open Tavrin.
        bool trayHostPresent = true;
    };

    OnboardingView(const Services& services, std::function<void()> onComplete);

    OnboardingViewModel& viewModel() { return *viewModel_; }

private:
    void refresh();
    void mainAction();

    std::unique_ptr<OnboardingViewModel> viewModel_;
    std::function<void()> onComplete_;
    Gtk::Box stepList_{Gtk::Orientation::VERTICAL, 0};
    Gtk::Stack steps_;
    Gtk::Button backButton_{"Back"};
    Gtk::Button mainButton_{"Next"};
};

}  // namespace tavrin

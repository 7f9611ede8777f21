#pragma once

#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "onboarding/OnboardingViewModel.hpp"

namespace tavrin {

// The first-run window: welcome, permissions, the global hot key, done. The completion runs
// once, when the user finishes.
class OnboardingWindowController {
public:
    explicit OnboardingWindowController(std::function<void()> onComplete);
    ~OnboardingWindowController();

    void showWindow();
    void close();
    Gtk::Window* window() const { return window_.get(); }
    OnboardingViewModel& viewModel() { return viewModel_; }

private:
    void refresh();

    OnboardingViewModel viewModel_;
    std::unique_ptr<Gtk::Window> window_;
    Gtk::Box content_{Gtk::Orientation::VERTICAL, 16};
    Gtk::Label title_;
    Gtk::Label body_;
    Gtk::Button next_;
};

}  // namespace tavrin

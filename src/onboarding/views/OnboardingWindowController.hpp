#pragma once

#include <functional>
#include <memory>

#include <gtkmm/application.h>
#include <gtkmm/window.h>

#include "onboarding/views/DesktopOnboardingPermissions.hpp"

namespace tavrin {

class HotKeyCenter;
class OnboardingView;
class PermissionManager;
class ShortcutPreferences;

// The first-run window: welcome, permissions, a test of the global hot key, and the closing page.
// Made hidden; its creator shows it and records completion when onComplete runs ("Get Started").
// Closing the window any other way records nothing, so the walk-through comes back next launch.
class OnboardingWindowController {
public:
    // The window joins `application` (when given), so the application's keys work in it.
    OnboardingWindowController(std::function<void()> onComplete, ShortcutPreferences& preferences,
                               HotKeyCenter& hotKeys, PermissionManager& permissions,
                               const Glib::RefPtr<Gtk::Application>& application = {});
    ~OnboardingWindowController();

    void showWindow();
    void close();
    Gtk::Window* window() const { return window_.get(); }
    OnboardingView& view() { return *view_; }

private:
    void restart();

    DesktopOnboardingPermissions permissions_;
    std::unique_ptr<Gtk::Window> window_;
    OnboardingView* view_ = nullptr;
};

}  // namespace tavrin

#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

namespace tavrin {

class HotKeyCenter;
class OnboardingViewModel;
class ShortcutPreferences;

// The third onboarding page: the current global hot key as key caps, "Customize" to record
// another in place, and the test: "Try it now!" until the hot key has fired on this page, then
// the success box. A hot key the desktop refused is said here too.
class HotkeyStepView : public Gtk::Box {
public:
    HotkeyStepView(OnboardingViewModel& viewModel, ShortcutPreferences& preferences, HotKeyCenter& hotKeys);

    bool isCustomizing() const { return isCustomizing_; }

private:
    void setCustomizing(bool customizing);
    void refreshKeys();
    void refreshTest();

    OnboardingViewModel& viewModel_;
    ShortcutPreferences& preferences_;
    HotKeyCenter& hotKeys_;
    bool isCustomizing_ = false;
    Gtk::Box stateIcon_{Gtk::Orientation::HORIZONTAL, 0};
    Gtk::Stack shortcutArea_;
    Gtk::Box keyCaps_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Label problem_;
    Gtk::Stack testBox_;
};

}  // namespace tavrin

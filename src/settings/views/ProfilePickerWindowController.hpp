#pragma once

#include <memory>

#include <gtkmm/application.h>
#include <gtkmm/window.h>

namespace tavrin {

class ProfileManager;
class ProfilePickerView;

// The keyboard profile picker (Ctrl+Shift+P and the tray's profile entry): a small window of
// the profiles in which Up, Down, Home and End move the highlight, and the keyboard with it,
// Return switches (or just closes on the active profile) and Escape or Ctrl+W closes; Tab and
// Shift+Tab go between the highlighted profile and the title bar's Close. It opens centred over
// an anchor window, as that window's transient child, or in the middle of the screen without
// one, with the keyboard on the highlighted profile; its title bar shows its title. It is one of
// the application's windows, so the application's keys work in it. At most one picker exists;
// showing it again replaces it. Main thread only.
class ProfilePickerWindowController {
public:
    explicit ProfilePickerWindowController(ProfileManager& profileManager,
                                           Glib::RefPtr<Gtk::Application> application = {});
    ~ProfilePickerWindowController();
    ProfilePickerWindowController(const ProfilePickerWindowController&) = delete;
    ProfilePickerWindowController& operator=(const ProfilePickerWindowController&) = delete;


    Gtk::Window* window() const { return window_.get(); }
    ProfilePickerView* view() const { return view_; }
    // A fresh picker highlighting the active profile, placed on `anchor` when it is shown
    // (the presentation's window), else on the application's active window.
    void show(Gtk::Window* anchor = nullptr);
    void close();

private:
    ProfileManager& profileManager_;
    Glib::RefPtr<Gtk::Application> application_;
    std::unique_ptr<Gtk::Window> window_;
    ProfilePickerView* view_ = nullptr;
};

}  // namespace tavrin

#pragma once

#include <memory>
#include <optional>
#include <utility>

#include <gtkmm/application.h>
#include <gtkmm/window.h>

namespace tavrin {

class ProfileManager;
class ProfilePickerView;

// The keyboard profile picker (Ctrl+Shift+P and the tray's profile entry): a small window of
// the profiles in which Up and Down move the highlight, Return switches (or just closes on the
// active profile) and Escape or Ctrl+W closes. It opens top-centred on an anchor window, or
// near the middle of the screen without one, as far as the window manager allows, as that
// window's transient child, with the keyboard on its list. It is one of the application's
// windows, so the application's keys work in it. At most one picker exists; showing it again
// replaces it. Main thread only.
class ProfilePickerWindowController {
public:
    static constexpr int topOffset = 40;
    static constexpr int screenRaise = 100;
    static constexpr int windowHeight = 300;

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
    // Where the picker's top-left corner goes on an X11 display.
    std::optional<std::pair<int, int>> placement(Gtk::Window* anchor) const;

    ProfileManager& profileManager_;
    Glib::RefPtr<Gtk::Application> application_;
    std::unique_ptr<Gtk::Window> window_;
    ProfilePickerView* view_ = nullptr;
};

}  // namespace tavrin

#pragma once

#include <map>
#include <memory>
#include <string>

#include <gtkmm/window.h>

namespace tavrin {

// The shared owner of stand-alone management windows, one per page key. The one in use is the
// "Keyboard Shortcuts" window under "shortcuts".
class ManagementWindowManager {
public:
    static ManagementWindowManager& shared();

    // The window joins `application`, so the application's keys work in it.
    void showShortcutsWindow(const Glib::RefPtr<Gtk::Application>& application);
    void forgetWindow(const std::string& key);
    Gtk::Window* window(const std::string& key) const;

private:
    std::map<std::string, std::unique_ptr<Gtk::Window>> windows_;
};

}  // namespace tavrin

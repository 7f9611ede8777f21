#pragma once

#include <memory>

#include <gtkmm/window.h>

namespace tavrin {

// The keyboard profile picker (Ctrl+Shift+P): the profiles, the active one marked; choosing
// one hides the picker and switches to it.
class ProfilePickerWindowController {
public:
    static ProfilePickerWindowController& shared();

    Gtk::Window* window() const { return window_.get(); }
    void show();
    void close();

private:
    std::unique_ptr<Gtk::Window> window_;
};

}  // namespace tavrin

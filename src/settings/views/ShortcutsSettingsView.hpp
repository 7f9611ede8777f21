#pragma once

#include <functional>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>
#include <gtkmm/togglebutton.h>

namespace tavrin {

class HotKeyCenter;
class ShortcutPreferences;

// The Settings window's Shortcuts pane: the global hot key with "Change..." to record another in
// place, the choice between the tray popover and the floating window, and where to find the list
// of in-app shortcuts.
class ShortcutsSettingsView : public Gtk::Box {
public:
    // The window style as the General settings keep it: read, and flipped (which stores it and
    // posts "windowModeDidChange").
    struct WindowStyle {
        std::function<bool()> isFloatingWindowMode;
        std::function<void()> toggleWindowMode;
    };

    ShortcutsSettingsView(ShortcutPreferences& preferences, HotKeyCenter& hotKeys, WindowStyle windowStyle);

    bool isRecording() const { return isRecording_; }

private:
    void setRecording(bool recording);
    void chooseFloating(bool floating);
    void refresh();

    ShortcutPreferences& preferences_;
    HotKeyCenter& hotKeys_;
    WindowStyle windowStyle_;
    bool isRecording_ = false;
    Gtk::Stack hotkeyRow_;
    Gtk::Label shortcutLabel_;
    Gtk::Label problemLabel_;
    Gtk::ToggleButton popoverButton_{"Popover"};
    Gtk::ToggleButton floatingButton_{"Floating Window"};
};

}  // namespace tavrin

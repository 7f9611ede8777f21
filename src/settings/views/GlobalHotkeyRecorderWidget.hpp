#pragma once

#include <memory>

#include <glibmm/refptr.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include "platform/hotkey/HotKeyCenter.hpp"
#include "settings/GlobalHotkeyRecorder.hpp"

namespace Gtk {
class EventControllerKey;
class Window;
}  // namespace Gtk

namespace tavrin {

class ShortcutPreferences;

// The editor of the global hot key that the Shortcuts pane and the onboarding show: the current
// combination, or, while it listens, what to press; "Cancel" and "Reset to Default". It listens
// only while it is on screen, through a key controller on its own window, and pauses the
// desktop's grab of the current hot key meanwhile so that pressing it again is seen too. A hot
// key the desktop refused is reported under the field.
class GlobalHotkeyRecorderWidget : public Gtk::Box {
public:
    GlobalHotkeyRecorderWidget(ShortcutPreferences& preferences, HotKeyCenter& hotKeys);
    ~GlobalHotkeyRecorderWidget() override;

    const GlobalHotkeyRecorder& recorder() const { return recorder_; }

private:
    void attach();
    void detach();
    bool onKeyPressed(guint keyval, guint keycode, Gdk::ModifierType state);
    void refresh();

    ShortcutPreferences& preferences_;
    HotKeyCenter& hotKeys_;
    GlobalHotkeyRecorder recorder_;
    Gtk::Button field_;
    Gtk::Stack fieldContent_;
    Gtk::Label shortcutLabel_;
    Gtk::Label problemLabel_;
    Gtk::Button cancelButton_{"Cancel"};
    // Cancel while listening, else nothing, in the same height: the widget keeps its size.
    Gtk::Stack cancelSlot_;
    Gtk::Button resetButton_;
    Glib::RefPtr<Gtk::EventControllerKey> keyController_;
    Gtk::Window* keyWindow_ = nullptr;
    std::unique_ptr<HotKeyCenter::Suspension> grabPause_;
};

}  // namespace tavrin

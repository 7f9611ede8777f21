#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gdkmm/enums.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "core/MainQueue.hpp"
#include "library/ShortcutKeyRecorder.hpp"

namespace tavrin {

// The Ctrl+digit key recorder on screen: a box that shows the chosen key or how to choose one, a
// red notice for two seconds when the pressed key belongs to another item, and "Clear Shortcut".
// It takes the keys of its own window while it is mapped, and none otherwise: GTK has no
// application-wide key monitor, and the sheet it sits in is modal.
class ShortcutRecorderWidget : public Gtk::Box {
public:
    using Key = ShortcutKeyRecorder::Key;

    struct Callbacks {
        // An accepted key, or none after "Clear Shortcut".
        std::function<void(const Key& key)> onCapture;
        std::function<void(const std::string& key)> onUnavailableKey;
        // Escape and Return; without them those keys pass on.
        std::function<void()> onCancel;
        std::function<void()> onConfirm;
    };

    ShortcutRecorderWidget(std::vector<std::string> availableKeys, Key currentKey, Callbacks callbacks);
    ~ShortcutRecorderWidget() override;

    // One key press of the window; true when the recorder took it.
    bool press(const ShortcutKeyRecorder::KeyPress& keyPress);
    void clear();

    const ShortcutKeyRecorder& recorder() const { return recorder_; }
    Gtk::Label& noticeLabel() { return notice_; }

    // A GTK key press as the recorder reads it.
    static ShortcutKeyRecorder::KeyPress keyPress(guint keyval, Gdk::ModifierType state);

private:
    void startListening();
    void stopListening();
    void refresh();

    ShortcutKeyRecorder recorder_;
    Callbacks callbacks_;
    Gtk::Box box_;
    Gtk::Box prompt_;
    Gtk::Label keyLabel_;
    Gtk::Box noticeRow_;
    Gtk::Label notice_;
    Gtk::Button clear_;
    Glib::RefPtr<Gtk::EventControllerKey> keys_;
    Gtk::Window* listeningWindow_ = nullptr;
    ScheduledTask noticeTimer_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

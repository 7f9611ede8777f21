/*
 * Gives a window its close keys and a sheet its Escape handler, each as a GTK event controller
 * added to the widget. Both act in the bubble phase, so a focused widget that handles the key
 * first keeps it from them.
 */
#include "ui/WindowCloseKeys.hpp"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/shortcutcontroller.h>
#include <gtkmm/window.h>

namespace tavrin {

void WindowCloseKeys::install(Gtk::Window& window) {
    auto keys = Gtk::ShortcutController::create();
    // Bubble phase: the focused widget and its ancestors see the key before the window does.
    keys->set_propagation_phase(Gtk::PropagationPhase::BUBBLE);
    // Either trigger, Escape or Ctrl+W, activates the window's window.close action.
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("Escape|<Control>w"),
                                             Gtk::NamedAction::create("window.close")));
    window.add_controller(keys);
}

void WindowCloseKeys::onEscape(Gtk::Widget& sheet, std::function<void()> cancel) {
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [cancel = std::move(cancel)](guint keyval, guint, Gdk::ModifierType) {
            // Other keys return false and keep propagating. Returning true after cancel stops
            // Escape here, so controllers on the sheet's ancestors, such as a window's close
            // shortcut, do not also act on it.
            if (keyval != GDK_KEY_Escape) return false;
            cancel();
            return true;
        },
        false);
    sheet.add_controller(keys);
}

}  // namespace tavrin

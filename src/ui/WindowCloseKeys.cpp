#include "ui/WindowCloseKeys.hpp"

#include <gtkmm/shortcutcontroller.h>
#include <gtkmm/window.h>

namespace tavrin {

void WindowCloseKeys::install(Gtk::Window& window) {
    auto keys = Gtk::ShortcutController::create();
    // Bubble phase: the focused widget and its ancestors see the key before the window does.
    keys->set_propagation_phase(Gtk::PropagationPhase::BUBBLE);
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("Escape|<Control>w"),
                                             Gtk::NamedAction::create("window.close")));
    window.add_controller(keys);
}

}  // namespace tavrin

/*
 * Gives a window a bubble-phase shortcut controller holding one shortcut per accelerator of each
 * application action, each activating that action through the window's "app" action group.
 */
#include "ui/ApplicationKeys.hpp"

#include <giomm/action.h>
#include <gtkmm/application.h>
#include <gtkmm/shortcutcontroller.h>
#include <gtkmm/window.h>

namespace tavrin {

void ApplicationKeys::join(Gtk::Window& window, const Glib::RefPtr<Gtk::Application>& application) {
    if (!application) return;
    window.insert_action_group("app", application);
    auto keys = Gtk::ShortcutController::create();
    // After the focused control: a recorder or a text field keeps the keys it uses.
    keys->set_propagation_phase(Gtk::PropagationPhase::BUBBLE);
    for (const auto& detailed : application->list_action_descriptions()) {
        // Only application actions are copied; names with other prefixes are skipped.
        if (detailed.rfind("app.", 0) != 0) continue;
        Glib::ustring name;
        Glib::VariantBase target;
        try {
            // Splits a detailed name such as "app.x::y" into the action name and its target; a
            // name that fails to parse is skipped.
            Gio::Action::parse_detailed_name_variant(detailed, name, target);
        } catch (const Glib::Error&) {
            continue;
        }
        for (const auto& accelerator : application->get_accels_for_action(detailed)) {
            auto trigger = Gtk::ShortcutTrigger::parse_string(accelerator);
            if (!trigger) continue;
            auto shortcut = Gtk::Shortcut::create(trigger, Gtk::NamedAction::create(name));
            // The target is passed as the shortcut's arguments so the action gets the same
            // parameter as its detailed name.
            if (target) shortcut->set_arguments(target);
            keys->add_shortcut(shortcut);
        }
    }
    window.add_controller(keys);
}

}  // namespace tavrin

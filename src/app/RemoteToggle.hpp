#pragma once

#include <functional>

#include <glibmm/refptr.h>

#include "app/CommandLine.hpp"

namespace Gtk {
class Application;
}

namespace tavrin {

// "tavrin --toggle": shows or hides the presentation of the running instance, so a desktop
// keyboard shortcut can summon it where no global hot key can be grabbed. The `tavrin` command
// asks the primary instance over plain D-Bus (the application's "toggle" action, see
// CommandLine) and exits; a first process started with --toggle starts as usual and toggles
// once it is up.
class RemoteToggle {
public:
    static constexpr const char* actionName = CommandLine::toggleAction;

    // Call before the application runs. `handler` runs in the primary instance. A process that
    // finds an instance only once it registers (one started in between) still forwards to it.
    static void install(const Glib::RefPtr<Gtk::Application>& app, std::function<void()> handler);
};

}  // namespace tavrin

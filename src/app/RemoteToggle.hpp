#pragma once

#include <functional>

#include <glibmm/refptr.h>

namespace Gtk {
class Application;
}

namespace tavrin {

// "tavrin --toggle": shows or hides the presentation of the running instance, so a desktop
// keyboard shortcut can summon it where no global hot key can be grabbed. A second process asks
// the primary one over D-Bus (the application's "toggle" action) and exits; a first process
// started with --toggle starts as usual and toggles once it is up.
class RemoteToggle {
public:
    static constexpr const char* actionName = "toggle";

    // Call before the application runs. `handler` runs in the primary instance.
    static void install(const Glib::RefPtr<Gtk::Application>& app, std::function<void()> handler);
};

}  // namespace tavrin

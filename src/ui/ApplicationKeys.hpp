#pragma once

#include <glibmm/refptr.h>

namespace Gtk {
class Application;
class Window;
}  // namespace Gtk

namespace tavrin {

// The application-wide keys (Ctrl+comma, Ctrl+Shift+P, Ctrl+Q, ...) in a window that is not one
// of the surfaces (Settings, the keyboard shortcuts window, onboarding, the profile picker): the
// window reaches the application's "app." actions, and their accelerators run them once the
// focused control has not used the key, so a shortcut recorder still gets the combination.
class ApplicationKeys {
public:
    // `application` may be empty (a window made without one, in tests): nothing changes then.
    static void join(Gtk::Window& window, const Glib::RefPtr<Gtk::Application>& application);
};

}  // namespace tavrin

#pragma once

#include <memory>

#include <glibmm/refptr.h>

namespace Gtk {
class Application;
class Window;
}  // namespace Gtk

namespace tavrin {

// The application's accelerators (and its "app." actions) in every window of the program: a
// window joins the application, and keeps it when it hides and shows again (gtkmm takes a
// hidden window off its application). A window in which a shortcut recorder listens pauses
// them, so the combination goes to the recorder.
class ApplicationKeys {
public:
    // `application` may be empty (a window made without one, in tests): nothing changes then.
    static void join(Gtk::Window& window, const Glib::RefPtr<Gtk::Application>& application);
    // Keeps the application the window has now, or is given later, across hides.
    static void keep(Gtk::Window& window);
    // While the returned hold lives, the window takes none of the application's keys.
    static std::shared_ptr<void> pause(Gtk::Window& window);
};

}  // namespace tavrin

#include "app/KeyboardAfterActivation.hpp"

#include <memory>
#include <utility>

#include <gtkmm/window.h>

#include "core/MainQueue.hpp"
#include "platform/x11/X11Window.hpp"

namespace tavrin {

namespace {

// Calls `activated` the first time `window` turns active, then forgets it. The handler goes with
// the window when it never does.
void onceActive(Gtk::Window& window, std::function<void()> activated) {
    auto connection = std::make_shared<sigc::connection>();
    *connection = window.property_is_active().signal_changed().connect([&window, connection, activated]() {
        if (!window.is_active()) return;
        // Disconnecting lets go of this handler's own copies: keep what it runs first.
        auto run = activated;
        auto self = connection;
        self->disconnect();
        run();
    });
}

}  // namespace

void KeyboardAfterActivation::holdUntilActive(Gtk::Window& window) {
    if (window.is_active()) return;
    window.set_can_focus(false);
    onceActive(window, [&window]() { window.set_can_focus(true); });
}

void KeyboardAfterActivation::whenActive(Gtk::Window& window, std::function<void()> give) {
    if (window.is_active()) {
        give();
        return;
    }
    // GTK 4.8 on X11 does not always say that a window which took the keyboard as it opened is
    // active; such a window has it all the same.
    if (X11Window::holdsInputFocus(window).value_or(false)) {
        activeNow(window);
        give();
        return;
    }
    // Once every handler of the activation has run (holdUntilActive's lets the window take the
    // keyboard again), ahead of any drawing: the page asked for its prompt waits itself until it
    // has heard that it is shown.
    onceActive(window, [give = std::move(give)]() { MainQueue::async(give); });
}

void KeyboardAfterActivation::activeNow(Gtk::Window& window) { window.set_can_focus(true); }

}  // namespace tavrin

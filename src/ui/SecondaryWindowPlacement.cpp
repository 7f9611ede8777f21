#include "ui/SecondaryWindowPlacement.hpp"

#include <memory>

#include <gtkmm/window.h>

#include "platform/x11/X11Window.hpp"

namespace tavrin {

Gtk::Window* SecondaryWindowPlacement::activeWindow(const Gtk::Window* except) {
    for (auto* window : Gtk::Window::list_toplevels()) {
        if (window != except && window->get_visible() && window->is_active()) return window;
    }
    return nullptr;
}

void SecondaryWindowPlacement::placeOverActiveWindow(Gtk::Window& window) {
    if (auto* parent = activeWindow(&window); parent && parent->get_transient_for() != &window) {
        window.set_transient_for(*parent);
        return;
    }
    window.unset_transient_for();
    // Once: the user may move it afterwards, and a later show keeps that place.
    auto connection = std::make_shared<sigc::connection>();
    *connection = window.signal_map().connect([&window, connection]() {
        connection->disconnect();
        if (!X11Window::isX11(window)) return;
        auto pointer = X11Window::pointerPosition();
        auto monitor = X11Window::monitorAt(pointer ? pointer->first : 0, pointer ? pointer->second : 0);
        if (!monitor) return;
        int width = window.get_width();
        int height = window.get_height();
        if (width <= 0 || height <= 0) window.get_default_size(width, height);
        X11Window::moveTo(window, monitor->x + (monitor->width - width) / 2, monitor->y + (monitor->height - height) / 2);
    });
}

}  // namespace tavrin

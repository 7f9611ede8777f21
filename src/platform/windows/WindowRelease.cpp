#include "platform/windows/WindowRelease.hpp"

#include <gtkmm/window.h>

#include "core/MainQueue.hpp"

namespace tavrin {

void WindowRelease::release(std::unique_ptr<Gtk::Window> window) { release(window.release()); }

void WindowRelease::release(Gtk::Window* window) {
    if (!window) return;
    if (!window->gobj()) {
        MainQueue::async([window]() { delete window; });
        return;
    }
    // Held until the object goes: what the window shows stays alive through the handler that
    // closed it.
    GtkWindow* held = GTK_WINDOW(g_object_ref(window->gobj()));
    window->destroy();
    MainQueue::async([window, held]() {
        delete window;
        g_object_unref(held);
    });
}

}  // namespace tavrin

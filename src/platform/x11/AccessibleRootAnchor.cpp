#include "platform/x11/AccessibleRootAnchor.hpp"

#include <gtkmm/window.h>

#include "platform/x11/X11Window.hpp"

// Xlib after gtkmm: its macros clash with glibmm's names.
#include <gdk/x11/gdkx.h>

namespace tavrin {

namespace {

constexpr const char* anchorKey = "tavrin-accessible-root-anchor";

GListModel* toplevels() { return gtk_window_get_toplevels(); }

GtkWindow* lastToplevel() {
    GListModel* model = toplevels();
    const guint count = g_list_model_get_n_items(model);
    if (count == 0) return nullptr;
    auto* last = static_cast<GtkWindow*>(g_list_model_get_item(model, count - 1));
    // The list keeps the window; the answer needs no reference of its own.
    g_object_unref(last);
    return last;
}

}  // namespace

AccessibleRootAnchor::AccessibleRootAnchor() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    toplevelsChanged_ = g_signal_connect(toplevels(), "items-changed", G_CALLBACK(onToplevelsChanged), this);
    keepLast();
}

AccessibleRootAnchor::~AccessibleRootAnchor() {
    if (toplevelsChanged_ != 0) g_signal_handler_disconnect(toplevels(), toplevelsChanged_);
    if (pending_ != 0) g_source_remove(pending_);
    window_.reset();
}

bool AccessibleRootAnchor::isAnchor(const Gtk::Window& window) {
    return g_object_get_data(G_OBJECT(window.gobj()), anchorKey) != nullptr;
}

void AccessibleRootAnchor::onToplevelsChanged(GListModel*, guint, guint, guint added, gpointer self) {
    auto* anchor = static_cast<AccessibleRootAnchor*>(self);
    if (added == 0 || anchor->pending_ != 0) return;
    // Before anything else the main loop does, a client's question among them: the window
    // being made is not finished yet, and making another inside its making is not safe.
    anchor->pending_ = g_idle_add_full(G_PRIORITY_HIGH, &AccessibleRootAnchor::onIdle, self, nullptr);
}

gboolean AccessibleRootAnchor::onIdle(gpointer self) {
    auto* anchor = static_cast<AccessibleRootAnchor*>(self);
    anchor->pending_ = 0;
    anchor->keepLast();
    return G_SOURCE_REMOVE;
}

void AccessibleRootAnchor::keepLast() {
    if (window_ && lastToplevel() == window_->gobj()) return;
    auto window = std::make_unique<Gtk::Window>();
    g_object_set_data(G_OBJECT(window->gobj()), anchorKey, GINT_TO_POINTER(1));
    // Without a title GTK gives it the program's name, and it would pass for the popover.
    window->set_title("");
    window->set_decorated(false);
    window->set_resizable(false);
    window->set_default_size(1, 1);
    // Out of the window manager's hands as its show makes it: a window made while hidden
    // would tell screen readers the program has gone.
    Gtk::Window& shown = *window;
    X11Window::beforeMap(shown, [&shown]() { X11Window::setUnmanagedOffScreen(shown, true); });
    window->set_visible(true);
    // The new one is last now; the old one goes without a gap.
    window_ = std::move(window);
}

}  // namespace tavrin

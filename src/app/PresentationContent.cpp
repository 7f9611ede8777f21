#include "app/PresentationContent.hpp"

#include <gtkmm/window.h>

namespace tavrin {

PresentationContent::PresentationContent(Gtk::Widget* root) : root_(root) { g_object_ref(root_->gobj()); }

PresentationContent::~PresentationContent() {
    takeOut();
    g_object_unref(root_->gobj());
}

void PresentationContent::moveInto(Gtk::Window& window) {
    if (window.get_child() == root_) return;
    takeOut();
    window.set_child(*root_);
}

void PresentationContent::takeOut() {
    // Through GTK itself: the window it was in may be past its C++ side already (something may
    // still hold the GTK window after we let it go).
    GtkWidget* parent = gtk_widget_get_parent(root_->gobj());
    if (parent && GTK_IS_WINDOW(parent)) gtk_window_set_child(GTK_WINDOW(parent), nullptr);
}

}  // namespace tavrin

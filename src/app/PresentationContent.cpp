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
    if (auto* window = dynamic_cast<Gtk::Window*>(root_->get_parent())) window->unset_child();
}

}  // namespace tavrin

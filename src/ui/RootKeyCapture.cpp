/*
 * Keeps a capture-phase key controller on the widget's root window while the widget is realized,
 * removing it on unrealize or destruction. attach detaches first, so a second realize never leaves
 * two controllers, and the stored root lets detach remove the controller from the window it was
 * added to.
 */
#include "ui/RootKeyCapture.hpp"

#include <gtkmm/root.h>

namespace tavrin {

RootKeyCapture::RootKeyCapture(Gtk::Widget& widget, Handler handler) : widget_(widget), handler_(std::move(handler)) {
    realizeConnection_ = widget_.signal_realize().connect([this]() { attach(); });
    unrealizeConnection_ = widget_.signal_unrealize().connect([this]() { detach(); });
    if (widget_.get_realized()) attach();
}

RootKeyCapture::~RootKeyCapture() {
    realizeConnection_.disconnect();
    unrealizeConnection_.disconnect();
    detach();
}

void RootKeyCapture::attach() {
    detach();
    auto* root = dynamic_cast<Gtk::Widget*>(widget_.get_root());
    if (!root) return;
    controller_ = Gtk::EventControllerKey::create();
    controller_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // Returning true stops the key before the focused child, the page included, sees it.
    controller_->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) { return handler_ && handler_(keyval, state); }, false);
    root->add_controller(controller_);
    window_ = root;
}

void RootKeyCapture::detach() {
    if (window_ && controller_) window_->remove_controller(controller_);
    window_ = nullptr;
    controller_.reset();
}

}  // namespace tavrin

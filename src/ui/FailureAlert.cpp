/*
 * Shows one error dialog at a time: show() builds it on the first call or rewrites the text of the
 * one already up, and any response, like the destructor, hands it to WindowRelease through
 * close().
 */
#include "ui/FailureAlert.hpp"

#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>

#include "platform/windows/WindowRelease.hpp"

namespace tavrin {

namespace {

constexpr int maximumWidthChars = 50;

}  // namespace

FailureAlert::~FailureAlert() { close(); }

void FailureAlert::show(const std::string& message, const std::string& detail, Gtk::Window* parent) {
    // A dialog already on screen is reused, so `parent` is ignored here and only the two texts
    // change.
    if (dialog_) {
        dialog_->set_message(message);
        dialog_->set_secondary_text(detail);
        dialog_->present();
        return;
    }
    dialog_ =
        std::make_unique<Gtk::MessageDialog>(message, false, Gtk::MessageType::ERROR, Gtk::ButtonsType::OK, modal_);
    dialog_->set_title("Tavrin");
    dialog_->set_secondary_text(detail);
    // Every label of the message area gets the same wrapping, so a long word such as a path breaks
    // instead of widening the dialog.
    for (auto* child = dialog_->get_message_area()->get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(child)) {
            label->set_wrap(true);
            label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
            label->set_max_width_chars(maximumWidthChars);
        }
    }
    if (parent) dialog_->set_transient_for(*parent);
    // OK, Escape and the close button all answer it.
    dialog_->signal_response().connect([this](int) { close(); });
    dialog_->present();
}

void FailureAlert::close() { WindowRelease::release(std::move(dialog_)); }

}  // namespace tavrin

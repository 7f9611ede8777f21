/*
 * Builds a confirm-or-alert sheet: a wrapped message in the body, and a footer with the confirm
 * button and, optionally, Cancel, restyled when destructive. Confirming closes the sheet before
 * running the action.
 */
#include "library/views/ConfirmSheet.hpp"

#include <gtkmm/box.h>
#include <gtkmm/separator.h>

namespace tavrin {

ConfirmSheet::ConfirmSheet(const std::string& title, const std::string& message, const std::string& confirmLabel,
                           std::function<void()> onConfirm, bool destructive, bool withCancel)
    : SheetWindow(title, "exclamationmark.triangle", 380, 180), message_(message), onConfirm_(std::move(onConfirm)) {
    body().set_margin(16);
    label_.set_text(message);
    label_.set_wrap(true);
    label_.set_xalign(0);
    label_.set_selectable(false);
    body().append(label_);
    confirm_ = &addFooter(confirmLabel, withCancel);
    if (destructive) {
        confirm_->remove_css_class("suggested-action");
        confirm_->add_css_class("destructive-action");
    }
    confirm_->signal_clicked().connect([this]() { confirm(); });
}

ConfirmSheet::ConfirmSheet(const std::string& title, const std::string& message)
    : ConfirmSheet(title, message, "OK", {}, false, false) {}

void ConfirmSheet::confirm() {
    // The action is copied to a local before dismiss, so it still runs if closing the sheet tears
    // down this object and onConfirm_ with it.
    auto onConfirm = onConfirm_;
    dismiss();
    if (onConfirm) onConfirm();
}

}  // namespace tavrin

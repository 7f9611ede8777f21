#include "settings/views/ProfileConfirmationDialog.hpp"

#include <gtkmm/button.h>

#include "platform/windows/WindowRelease.hpp"

namespace tavrin {

ProfileConfirmationDialog::ProfileConfirmationDialog(Gtk::Window* parent, const std::string& title,
                                                     const std::string& message, const std::string& confirmLabel,
                                                     Role role, std::function<void()> onConfirm)
    : Gtk::MessageDialog(message, false, Gtk::MessageType::QUESTION, Gtk::ButtonsType::NONE, true),
      onConfirm_(std::move(onConfirm)) {
    if (parent) set_transient_for(*parent);
    // The title goes in the title bar only; the window says the message.
    set_title(title);
    signal_close_request().connect(
        [this]() {
            cancel();
            return true;
        },
        false);
    add_button("Cancel", Gtk::ResponseType::CANCEL);
    auto* confirmButton = add_button(confirmLabel, Gtk::ResponseType::OK);
    if (role == Role::destructive) {
        confirmButton->add_css_class("destructive-action");
        // A stray Return must not delete anything.
        set_default_response(Gtk::ResponseType::CANCEL);
    } else {
        set_default_response(Gtk::ResponseType::OK);
    }
    signal_response().connect([this](int response) { answer(response); });
}

void ProfileConfirmationDialog::cancel() { answer(Gtk::ResponseType::CANCEL); }

void ProfileConfirmationDialog::confirm() { answer(Gtk::ResponseType::OK); }

void ProfileConfirmationDialog::answer(int response) {
    if (answered_) return;
    answered_ = true;
    // The owner lets it go now; what the answer runs is held apart from it.
    auto confirmed = response == Gtk::ResponseType::OK ? onConfirm_ : nullptr;
    answeredSignal_.emit();
    if (confirmed) confirmed();
}

void ProfileConfirmationDialog::presentHeld(std::unique_ptr<ProfileConfirmationDialog>& held) {
    // Answered, it goes while still on screen.
    held->signalAnswered().connect([&held, shown = held.get()]() {
        if (held.get() == shown) WindowRelease::release(std::move(held));
    });
    held->present();
}

}  // namespace tavrin

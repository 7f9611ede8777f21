#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/messagedialog.h>
#include <sigc++/signal.h>

namespace tavrin {

// The alert that asks before a profile is switched or deleted: a title, a message, "Cancel"
// and one confirming button. The owner keeps it and lets it go once it is answered (its close
// button and Escape answer "Cancel"); it never hides itself, so it goes while still on screen.
// `onConfirm` runs only for the confirming answer.
class ProfileConfirmationDialog : public Gtk::MessageDialog {
public:
    enum class Role { normal, destructive };

    ProfileConfirmationDialog(Gtk::Window* parent, const std::string& title, const std::string& message,
                              const std::string& confirmLabel, Role role, std::function<void()> onConfirm);

    // Answers as a click on "Cancel" or on the confirming button would.
    void cancel();
    void confirm();
    // Emitted once, at the answer, before `onConfirm` runs.
    sigc::signal<void()>& signalAnswered() { return answeredSignal_; }
    // Presents the alert `held` holds, which lets it go once it is answered. `held` is its owner's
    // and outlives the alert's answer: the owner lets the alert go before it goes itself.
    static void presentHeld(std::unique_ptr<ProfileConfirmationDialog>& held);

private:
    void answer(int response);

    std::function<void()> onConfirm_;
    bool answered_ = false;
    sigc::signal<void()> answeredSignal_;
};

}  // namespace tavrin

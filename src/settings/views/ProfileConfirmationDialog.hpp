#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/messagedialog.h>

namespace tavrin {

// The alert that asks before a profile is switched or deleted: a title, a message, "Cancel"
// and one confirming button. The owner keeps it; it hides itself after either answer and
// runs `onConfirm` only for the confirming one.
class ProfileConfirmationDialog : public Gtk::MessageDialog {
public:
    enum class Role { normal, destructive };

    ProfileConfirmationDialog(Gtk::Window* parent, const std::string& title, const std::string& message,
                              const std::string& confirmLabel, Role role, std::function<void()> onConfirm);

    // Answers as a click on "Cancel" or on the confirming button would.
    void cancel();
    void confirm();

private:
    void answer(int response);

    std::function<void()> onConfirm_;
    bool answered_ = false;
};

}  // namespace tavrin

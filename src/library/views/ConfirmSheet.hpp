#pragma once

#include <functional>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "library/views/SheetWindow.hpp"

namespace tavrin {

// A question or notice over a window: the message, "Cancel" (also Escape) and one button that
// confirms, drawn as destructive when it is. Without a confirm action it is an alert with "OK".
class ConfirmSheet : public SheetWindow {
public:
    ConfirmSheet(const std::string& title, const std::string& message, const std::string& confirmLabel,
                 std::function<void()> onConfirm, bool destructive = true, bool withCancel = true);
    // An alert: the message and "OK".
    ConfirmSheet(const std::string& title, const std::string& message);

    const std::string& message() const { return message_; }
    Gtk::Button& confirmButton() { return *confirm_; }
    void confirm();

private:
    std::string message_;
    std::function<void()> onConfirm_;
    Gtk::Label label_;
    Gtk::Button* confirm_ = nullptr;
};

}  // namespace tavrin

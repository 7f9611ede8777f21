#pragma once

#include <functional>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "storage/ToastItem.hpp"

namespace tavrin {

// One notice: its title and up to two action buttons in a rounded, translucent bubble.
// An informational notice (no action callbacks, whatever its labels) goes away as soon as the
// pointer enters it, through `onDismiss`; one with an action callback stays its time. `onHold`
// hears whether one of its buttons has the keyboard, which holds the notice until it leaves.
class ToastView : public Gtk::Box {
public:
    ToastView(ToastItem item, std::function<void()> onDismiss, std::function<void(bool)> onHold);

    const ToastItem& item() const { return item_; }
    const Gtk::Label& titleLabel() const { return title_; }
    // Longer titles end in an ellipsis.
    static constexpr int maxTitleLines = 4;
    // The buttons, or nullptr when the notice offers none.
    Gtk::Button* actionButton() { return action_; }
    Gtk::Button* secondaryActionButton() { return secondaryAction_; }

    // What happens when the pointer enters the notice (called by its motion controller).
    void pointerEntered();

private:
    Gtk::Button* makeActionButton(const std::string& label, bool highlighted, const ToastItem::Action& run);

    // Tells `onHold` when the keyboard comes to one of the notice's buttons or leaves them.
    void setHasKeyboard(bool keyboard);

    ToastItem item_;
    std::function<void()> onDismiss_;
    std::function<void(bool)> onHold_;
    bool hasKeyboard_ = false;
    Gtk::Label title_;
    Gtk::Button* action_ = nullptr;
    Gtk::Button* secondaryAction_ = nullptr;
};

}  // namespace tavrin

#pragma once

#include <functional>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "storage/ToastItem.hpp"

namespace tavrin {

// One notice: its title and up to two action buttons in a rounded, translucent bubble.
// `onHold` hears whether the user is at the notice: it holds the keyboard or the pointer (a
// notice read under the pointer stays until the pointer leaves, whatever it offers).
class ToastView : public Gtk::Box {
public:
    ToastView(ToastItem item, std::function<void(bool)> onHold);

    const ToastItem& item() const { return item_; }
    const Gtk::Label& titleLabel() const { return title_; }
    // Longer titles end in an ellipsis.
    static constexpr int maxTitleLines = 4;
    // The buttons, or nullptr when the notice offers none.
    Gtk::Button* actionButton() { return action_; }
    Gtk::Button* secondaryActionButton() { return secondaryAction_; }

    // What happens when the pointer enters or leaves the notice (called by its motion controller).
    void pointerEntered();
    void pointerLeft();

private:
    Gtk::Button* makeActionButton(const std::string& label, bool highlighted, const ToastItem::Action& run);

    // Tells `onHold` when the user comes to the notice or leaves it.
    void setAttended(bool pointer, bool keyboard);

    ToastItem item_;
    std::function<void(bool)> onHold_;
    bool hasPointer_ = false;
    bool hasKeyboard_ = false;
    Gtk::Label title_;
    Gtk::Button* action_ = nullptr;
    Gtk::Button* secondaryAction_ = nullptr;
};

}  // namespace tavrin

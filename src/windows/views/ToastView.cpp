#include "windows/views/ToastView.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/StyleSheet.hpp"

#include <gdkmm/display.h>
#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollermotion.h>

namespace tavrin {

namespace {

constexpr const char* toastStyles = R"css(
.tavrin-toast {
  padding: 12px 20px;
  border-radius: 20px;
  background-color: rgba(40, 40, 44, 0.85);
  box-shadow: 0 5px 10px rgba(0, 0, 0, 0.15);
}
.tavrin-toast-title {
  color: white;
  font-weight: bold;
}
.tavrin-toast-action {
  padding: 4px 8px;
  min-height: 0;
  border-radius: 6px;
  border: none;
  box-shadow: none;
  font-size: smaller;
  font-weight: bold;
  background-image: none;
  background-color: rgba(255, 255, 255, 0.22);
  color: white;
}
.tavrin-toast-action:hover {
  background-color: rgba(255, 255, 255, 0.32);
}
.tavrin-toast-action.highlighted {
  background-color: white;
  color: #007aff;
}
)css";

}  // namespace

ToastView::ToastView(ToastItem item, std::function<void()> onDismiss, std::function<void(bool)> onHold)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 12),
      item_(std::move(item)),
      onDismiss_(std::move(onDismiss)),
      onHold_(std::move(onHold)) {
    installStyleSheet(toastStyles);
    add_css_class("tavrin-toast");
    set_halign(Gtk::Align::CENTER);
    // A screen reader announces a notice as it appears, by its words.
    property_accessible_role() = Gtk::Accessible::Role::ALERT;
    setAccessibleLabel(*this, item_.title);

    title_.set_text(item_.title);
    title_.add_css_class("tavrin-toast-title");
    title_.set_valign(Gtk::Align::CENTER);
    title_.set_wrap(true);
    // Measured as an ellipsized label: a wrapped one whose text has a run of blanks before a
    // trailing one (a profile named "  Work ") reports a minimum width narrower than it lays
    // itself out in, and GTK warns of overlapping widgets.
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    title_.set_lines(maxTitleLines);
    title_.set_max_width_chars(48);
    append(title_);

    if (item_.hasAction()) {
        action_ = makeActionButton(*item_.actionLabel, item_.isActionHighlighted, item_.action);
    }
    if (item_.hasSecondaryAction()) {
        secondaryAction_ = makeActionButton(*item_.secondaryActionLabel, false, item_.secondaryAction);
    }

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { pointerEntered(); });
    add_controller(motion);
    // The keyboard on one of its buttons (a Rename being reached for) holds the notice.
    auto focus = Gtk::EventControllerFocus::create();
    focus->property_contains_focus().signal_changed().connect(
        [this, focus = focus.get()]() { setHasKeyboard(focus->contains_focus()); });
    add_controller(focus);
}

Gtk::Button* ToastView::makeActionButton(const std::string& label, bool highlighted, const ToastItem::Action& run) {
    auto* button = Gtk::make_managed<Gtk::Button>(label);
    button->add_css_class("tavrin-toast-action");
    if (highlighted) button->add_css_class("highlighted");
    button->set_valign(Gtk::Align::CENTER);
    button->set_has_frame(false);
    // Running an action leaves the notice in place; its timer or the action itself ends it.
    button->signal_clicked().connect([run]() {
        if (run) run();
    });
    append(*button);
    return button;
}

void ToastView::pointerEntered() {
    // Only the callbacks count: a label without one offers nothing to press.
    if (item_.action || item_.secondaryAction || !onDismiss_) return;
    // The notice may be let go while it is dismissed: the call runs on a copy.
    const auto dismiss = onDismiss_;
    dismiss();
}

void ToastView::setHasKeyboard(bool keyboard) {
    if (keyboard == hasKeyboard_) return;
    hasKeyboard_ = keyboard;
    if (onHold_) onHold_(keyboard);
}

}  // namespace tavrin

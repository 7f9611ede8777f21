#include "ui/SingleStopList.hpp"

#include <gtkmm/boxlayout.h>

namespace tavrin {

SingleStopList::SingleStopList(int spacing) : Glib::ObjectBase("TavrinSingleStopList") {
    // The list takes no keyboard itself: GTK's Tab goes into its rows, of which only the current
    // one can take it, and out again.
    set_focusable(false);
    auto layout = Gtk::BoxLayout::create(Gtk::Orientation::VERTICAL);
    layout->set_spacing(spacing);
    set_layout_manager(layout);
    // A managed list is finalized before its destructor runs: the rows go when it is destroyed.
    signal_destroy().connect([this]() { releaseRows(); });
}

SingleStopList::~SingleStopList() { releaseRows(); }

void SingleStopList::append(ListRow& row) {
    // Only the current row takes the keyboard.
    row.set_focusable(false);
    row.set_parent(*this);
}

void SingleStopList::remove(ListRow& row) {
    if (&row == current_) current_ = nullptr;
    if (row.get_parent() == this) row.unparent();
}

void SingleStopList::setCurrent(ListRow& row) {
    if (&row == current_) return;
    const bool hadKeyboard = hasKeyboard();
    ListRow* previous = current_;
    current_ = &row;
    row.set_focusable(true);
    // The new row takes the keyboard before the old one stops taking it, so it never falls
    // outside the list.
    if (hadKeyboard) row.grab_focus();
    if (previous) previous->set_focusable(false);
}

bool SingleStopList::grabKeyboard() { return current_ && current_->grab_focus(); }

bool SingleStopList::hasKeyboard() const { return current_ && current_->is_focus(); }

void SingleStopList::releaseRows() {
    current_ = nullptr;
    while (auto* row = get_first_child()) row->unparent();
}

}  // namespace tavrin

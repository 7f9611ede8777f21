#include "ui/ListRow.hpp"

#include <gtkmm/boxlayout.h>

namespace tavrin {

ListRow::ListRow(int spacing) : Glib::ObjectBase("TavrinListRow") {
    auto layout = Gtk::BoxLayout::create(Gtk::Orientation::HORIZONTAL);
    layout->set_spacing(spacing);
    set_layout_manager(layout);
    // A managed row is finalized before its destructor runs: the children go when it is destroyed.
    signal_destroy().connect([this]() { releaseChildren(); });
}

ListRow::~ListRow() { releaseChildren(); }

void ListRow::append(Gtk::Widget& child) { child.set_parent(*this); }

void ListRow::releaseChildren() {
    // A managed row has no GTK object left by the time its destructor runs.
    if (!gobj()) return;
    while (auto* child = get_first_child()) child->unparent();
}

}  // namespace tavrin

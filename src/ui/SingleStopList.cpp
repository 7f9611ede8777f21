#include "ui/SingleStopList.hpp"

#include <gtkmm/boxlayout.h>

namespace tavrin {

SingleStopList::SingleStopList(int spacing) : Glib::ObjectBase("TavrinSingleStopList") {
    // GTK's own keyboard handling of a widget that is neither a box nor a scrolled window: Tab
    // stops on it once, then leaves it.
    set_focusable(true);
    auto layout = Gtk::BoxLayout::create(Gtk::Orientation::VERTICAL);
    layout->set_spacing(spacing);
    set_layout_manager(layout);
    // A managed list is finalized before its destructor runs: the rows go when it is destroyed.
    signal_destroy().connect([this]() { releaseRows(); });
}

SingleStopList::~SingleStopList() { releaseRows(); }

void SingleStopList::append(Gtk::Widget& row) { row.set_parent(*this); }

void SingleStopList::remove(Gtk::Widget& row) {
    if (row.get_parent() == this) row.unparent();
}

void SingleStopList::releaseRows() {
    while (auto* row = get_first_child()) row->unparent();
}

}  // namespace tavrin

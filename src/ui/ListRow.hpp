#pragma once

#include <gtkmm/widget.h>

namespace tavrin {

// A row of a SingleStopList: lays out what it holds in a line, as a horizontal Gtk::Box does,
// and takes the keyboard itself when the list makes it the stop. (A Gtk::Box never does: GTK 4
// hands a box's keyboard on to its children.) Screen readers hear it by the accessible name its
// owner gives it.
class ListRow : public Gtk::Widget {
public:
    explicit ListRow(int spacing);
    ~ListRow() override;
    ListRow(const ListRow&) = delete;
    ListRow& operator=(const ListRow&) = delete;

    // Adds a child after the others; a managed child goes with the row.
    void append(Gtk::Widget& child);

private:
    void releaseChildren();
};

}  // namespace tavrin

#pragma once

#include <gtkmm/widget.h>

namespace tavrin {

// A column of rows the keyboard reaches as one stop: Tab and Shift+Tab stop on the list itself
// (never on a row, nor on a scrolled window around it), and its owner moves through the rows
// with the arrow keys. A focusable Gtk::Box is no such stop: GTK 4 moves the keyboard only among
// a box's children, so Tab passes it by, and a scrolled window around it takes the keyboard
// itself, without a name. The rows are the list's own children, so a screen reader counts them
// as its items.
class SingleStopList : public Gtk::Widget {
public:
    explicit SingleStopList(int spacing);
    ~SingleStopList() override;
    SingleStopList(const SingleStopList&) = delete;
    SingleStopList& operator=(const SingleStopList&) = delete;

    // Adds a row below the others; a managed row goes when it is removed.
    void append(Gtk::Widget& row);
    void remove(Gtk::Widget& row);

private:
    void releaseRows();
};

}  // namespace tavrin

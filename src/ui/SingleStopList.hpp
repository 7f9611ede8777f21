#pragma once

#include <gtkmm/widget.h>

#include "ui/ListRow.hpp"

namespace tavrin {

// A column of rows the keyboard reaches as one stop: Tab and Shift+Tab stop on its current row
// alone (never on the others, on the list itself, nor on a scrolled window around it), and its
// owner moves the current row with the arrow keys. The current row is what has the keyboard, so
// a screen reader, which follows the keyboard, says each row by its name as it becomes the
// current one. (A focusable Gtk::Box is no such stop: GTK 4 moves the keyboard only among a
// box's children, so Tab passes it by, and a scrolled window around it takes the keyboard
// itself, without a name.) The rows are the list's own children, so a screen reader counts them
// as its items.
class SingleStopList : public Gtk::Widget {
public:
    explicit SingleStopList(int spacing);
    ~SingleStopList() override;
    SingleStopList(const SingleStopList&) = delete;
    SingleStopList& operator=(const SingleStopList&) = delete;

    // Adds a row below the others; a managed row goes when it is removed.
    void append(ListRow& row);
    void remove(ListRow& row);

    // Makes `row` the one the keyboard stops at; it takes the keyboard when the list had it.
    void setCurrent(ListRow& row);
    // Gives the keyboard to the current row; false when there is none.
    bool grabKeyboard();
    // Whether the current row is what has the keyboard in its window.
    bool hasKeyboard() const;

private:
    void releaseRows();

    ListRow* current_ = nullptr;
};

}  // namespace tavrin

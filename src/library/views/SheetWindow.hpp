#pragma once

#include <functional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

namespace tavrin {

// A small modal sheet over a window: a header of a symbol and a title, a divider, the body,
// and Escape to close it. Whoever presents it keeps it and lets it go when it closes.
class SheetWindow : public Gtk::Window {
public:
    SheetWindow(const std::string& title, const std::string& symbol, int width, int height);

    // Shown over the window of `anchor` (when it is in one).
    void presentOver(Gtk::Widget* anchor);
    // Closes the sheet once; `onClosed` runs a main-loop turn later.
    void dismiss();
    void setOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

protected:
    Gtk::Box& body() { return body_; }
    // A footer row of Cancel on the left (when `withCancel`) and a default button on the right.
    Gtk::Button& addFooter(const std::string& defaultLabel, bool withCancel = true);

private:
    Gtk::Box root_;
    Gtk::Box body_;
    std::function<void()> onClosed_;
    bool closed_ = false;
};

}  // namespace tavrin

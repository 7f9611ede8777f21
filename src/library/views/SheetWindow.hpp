#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include "core/MainQueue.hpp"

namespace tavrin {

// A small modal sheet over a window: a header of a symbol and a title, a divider, the body,
// and Escape to close it. Whoever presents it keeps it and lets it go when it closes.
class SheetWindow : public Gtk::Window {
public:
    SheetWindow(const std::string& title, const std::string& symbol, int width, int height);

    // Shown over the window of `anchor` (when it is in one).
    void presentOver(Gtk::Widget* anchor);
    // Closes the sheet once, taking it off the screen at once; `onClosed` runs a main-loop turn
    // later.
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

// The one sheet a view shows at a time: a new one replaces the shown one (whose window goes at
// once and the object a turn later: it may be the one whose button asked for the new sheet), and
// a closed one is let go.
class SheetSlot {
public:
    void present(std::unique_ptr<SheetWindow> sheet, Gtk::Widget* anchor);
    SheetWindow* current() const { return sheet_.get(); }
    // Closes the shown sheet, if any.
    void close() {
        if (sheet_) sheet_->dismiss();
    }

private:
    std::unique_ptr<SheetWindow> sheet_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

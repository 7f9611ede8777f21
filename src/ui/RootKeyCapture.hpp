#pragma once

#include <functional>

#include <gdkmm/enums.h>
#include <glibmm/refptr.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/widget.h>
#include <sigc++/connection.h>

namespace tavrin {

// Key presses caught in the capture phase of the window a widget sits in, so they arrive while
// any child of the window (the page included) has the focus. The handler is attached when the
// widget is realized and taken off when it is unrealized or this object goes.
class RootKeyCapture {
public:
    // True when the handler used the key.
    using Handler = std::function<bool(guint keyval, Gdk::ModifierType state)>;

    RootKeyCapture(Gtk::Widget& widget, Handler handler);
    ~RootKeyCapture();
    RootKeyCapture(const RootKeyCapture&) = delete;
    RootKeyCapture& operator=(const RootKeyCapture&) = delete;

private:
    void attach();
    void detach();

    Gtk::Widget& widget_;
    Handler handler_;
    Glib::RefPtr<Gtk::EventControllerKey> controller_;
    Gtk::Widget* window_ = nullptr;
    sigc::connection realizeConnection_;
    sigc::connection unrealizeConnection_;
};

}  // namespace tavrin

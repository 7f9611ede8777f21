#include "app/PopoverWindow.hpp"

#include <algorithm>

#include <gtkmm/eventcontrollerkey.h>

#include "platform/x11/X11Window.hpp"
#include "storage/AppConstants.hpp"

namespace tavrin {

namespace {
constexpr int screenMargin = 8;
}

PopoverWindow::PopoverWindow() {
    set_title("Tavrin");
    set_decorated(false);
    set_resizable(false);
    set_default_size(popoverWidth, popoverHeight);
    set_size_request(popoverWidth, popoverHeight);
    set_hide_on_close(true);
    add_css_class("tavrin-popover");

    signal_realize().connect([this]() { X11Window::setSkipTaskbar(*this); });
    mapConnection_ = signal_map().connect([this]() { place(); });

    property_is_active().signal_changed().connect([this]() {
        if (is_active()) {
            wasActive_ = true;
        } else if (wasActive_) {
            // A global hot key's grab takes GTK's focus for the length of the key press; the
            // window still holds the input focus then, and the hot key itself decides.
            if (X11Window::holdsInputFocus(*this).value_or(false)) return;
            wasActive_ = false;
            if (transient_ && get_visible()) close();
        }
    });
    signal_hide().connect([this]() { wasActive_ = false; });

    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape) return false;
            close();
            return true;
        },
        false);
    add_controller(keys);
}

void PopoverWindow::setRoot(Gtk::Widget* root) { set_child(*root); }

void PopoverWindow::showAt(std::optional<Point> anchor) {
    anchor_ = anchor;
    present();
    if (get_mapped()) place();
}

void PopoverWindow::place() {
    if (!X11Window::isX11(*this)) return;
    std::optional<Point> anchor = anchor_;
    auto pointer = X11Window::pointerPosition();
    auto monitor = anchor ? X11Window::monitorAt(anchor->first, anchor->second)
                          : (pointer ? X11Window::monitorAt(pointer->first, pointer->second)
                                     : X11Window::monitorAt(0, 0));
    if (!monitor) return;
    int x = 0;
    int y = 0;
    if (anchor) {
        x = anchor->first - popoverWidth / 2;
        // A tray at the bottom of the screen opens the window upwards.
        bool trayAtBottom = anchor->second > monitor->y + monitor->height / 2;
        y = trayAtBottom ? anchor->second - popoverHeight : anchor->second;
    } else {
        x = monitor->x + monitor->width - popoverWidth - screenMargin;
        y = monitor->y + screenMargin;
    }
    x = std::clamp(x, monitor->x, std::max(monitor->x, monitor->x + monitor->width - popoverWidth));
    y = std::clamp(y, monitor->y, std::max(monitor->y, monitor->y + monitor->height - popoverHeight));
    placement_ = Point{x, y};
    X11Window::moveTo(*this, x, y);
}

}  // namespace tavrin

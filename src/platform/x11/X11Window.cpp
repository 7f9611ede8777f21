#include "platform/x11/X11Window.hpp"

// gtkmm before Xlib: Xlib's macros clash with glibmm's names.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <gtkmm/window.h>

#include <gdk/x11/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/x11/ScreenArea.hpp"

namespace tavrin {

namespace {

GdkSurface* x11Surface(Gtk::Window& window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return nullptr;
    return surface;
}

Display* xDisplayOf(GdkSurface* surface) { return gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface)); }

// While it lives, X errors of the requests made on the display are let go instead of ending the
// program (GTK exits on an X error nobody traps): for requests about what other programs control,
// a window that may be gone or a property that may be malformed. The requests read their answers
// themselves; an error leaves them empty.
class ErrorTrap {
public:
    explicit ErrorTrap(GdkDisplay* display) : display_(display) { gdk_x11_display_error_trap_push(display_); }
    ~ErrorTrap() { gdk_x11_display_error_trap_pop_ignored(display_); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    GdkDisplay* display_;
};

// Far more 32-bit values than any property read here holds (four for each desktop).
constexpr long wholeProperty = 1L << 16;

// The 32-bit cardinals of the window's property `name`, read whole; empty when it is not set, is
// of another type or format, or the window is gone. Another program sets these: they are read
// from their start, where any length is valid, and indexed by the caller within what came.
std::vector<long> cardinalsOf(GdkDisplay* gdkDisplay, ::Window xid, const char* name) {
    std::vector<long> values;
    Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
    const Atom atom = gdk_x11_get_xatom_by_name_for_display(gdkDisplay, name);
    ErrorTrap trap(gdkDisplay);
    Atom type = None;
    int format = 0;
    unsigned long read = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xid, atom, 0, wholeProperty, False, XA_CARDINAL, &type, &format, &read, &after,
                           &data) == Success &&
        type == XA_CARDINAL && format == 32 && data) {
        // Xlib hands 32-bit values out as longs.
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + read);
    }
    if (data) XFree(data);
    return values;
}

// The window manager's _NET_FRAME_EXTENTS on the window (left, right, top, bottom), when it has set
// four sizes.
std::optional<X11Window::Extents> frameExtentsOf(GdkDisplay* display, ::Window xid) {
    const auto values = cardinalsOf(display, xid, "_NET_FRAME_EXTENTS");
    if (values.size() != 4 || std::any_of(values.begin(), values.end(), [](long value) { return value < 0; })) {
        return std::nullopt;
    }
    return X11Window::Extents{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                              static_cast<int>(values[3])};
}

// A wait for the window manager to set a window's frame extents: the display's X events are
// watched until it does, or until the window goes.
struct FrameWatch {
    GdkDisplay* display = nullptr;
    ::Window xid = 0;
    Atom extents = None;
    gulong handler = 0;
    sigc::connection gone;
    std::function<void()> framed;

    // Stops watching; frees the watch once the display lets go of the handler.
    void end() {
        gone.disconnect();
        if (handler) g_signal_handler_disconnect(display, std::exchange(handler, 0));
    }

    static gboolean onEvent(GdkX11Display*, gpointer event, gpointer data) {
        const auto* xevent = static_cast<const XEvent*>(event);
        auto* watch = static_cast<FrameWatch*>(data);
        if (xevent->type != PropertyNotify || xevent->xproperty.window != watch->xid ||
            xevent->xproperty.atom != watch->extents || xevent->xproperty.state != PropertyNewValue) {
            return FALSE;
        }
        auto framed = std::move(watch->framed);
        watch->end();
        if (framed) framed();
        return FALSE;
    }
};

}  // namespace

bool X11Window::isX11(Gtk::Window& window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window.gobj()));
    return display && GDK_IS_X11_DISPLAY(display);
}

bool X11Window::isX11Display() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display);
}

void X11Window::beforeMap(Gtk::Window& window, std::function<void()> prepare) {
    if (window.get_realized()) {
        prepare();
        return;
    }
    auto connection = std::make_shared<sigc::connection>();
    *connection = window.signal_realize().connect([connection, prepare = std::move(prepare)]() {
        connection->disconnect();
        prepare();
    });
}

void X11Window::moveTo(Gtk::Window& window, int x, int y) {
    GdkSurface* surface = x11Surface(window);
    if (!surface) return;
    Display* display = xDisplayOf(surface);
    XMoveWindow(display, gdk_x11_surface_get_xid(surface), x, y);
    XFlush(display);
}

void X11Window::setUnmanagedOffScreen(Gtk::Window& window, bool offScreen) {
    GdkSurface* surface = x11Surface(window);
    if (!surface) return;
    Display* display = xDisplayOf(surface);
    const ::Window xid = gdk_x11_surface_get_xid(surface);
    XSetWindowAttributes attributes;
    attributes.override_redirect = offScreen ? True : False;
    XChangeWindowAttributes(display, xid, CWOverrideRedirect, &attributes);
    // Far up and left of the root window's origin, where no monitor is whatever size the
    // window takes when it is mapped (X coordinates are 16 bits).
    if (offScreen) XMoveWindow(display, xid, -30000, -30000);
    XFlush(display);
}

std::optional<X11Window::Point> X11Window::position(Gtk::Window& window) {
    GdkSurface* surface = x11Surface(window);
    if (!surface || !gdk_surface_get_mapped(surface)) return std::nullopt;
    GdkDisplay* gdkDisplay = gdk_surface_get_display(surface);
    Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
    ::Window xid = gdk_x11_surface_get_xid(surface);
    ::Window child = 0;
    int x = 0;
    int y = 0;
    {
        // The window a moment ago may be gone by now (the origin of a window being opened).
        ErrorTrap trap(gdkDisplay);
        if (!XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
            return std::nullopt;
        }
    }
    // A window manager's frame holds the window: its visible corner is where moveTo puts a
    // window, so the frame's left and top come off.
    if (auto frame = frameExtentsOf(gdkDisplay, xid)) {
        x -= frame->left;
        y -= frame->top;
    }
    return Point{x, y};
}

X11Window::Extents X11Window::frameExtents(Gtk::Window& window) {
    // The window manager draws every decorated window's frame alike (a dialog's may differ),
    // and GTK marks the windows it decorates itself.
    static std::optional<Extents> lastFramed;
    GdkSurface* surface = x11Surface(window);
    if (!surface) return {};
    if (!window.get_decorated() || window.has_css_class("csd") || window.has_css_class("solid-csd")) return {};
    auto extents = frameExtentsOf(gdk_surface_get_display(surface), gdk_x11_surface_get_xid(surface));
    if (!extents) return lastFramed.value_or(Extents{});
    lastFramed = extents;
    return *extents;
}

void X11Window::whenFramed(Gtk::Window& window, std::function<void()> framed) {
    GdkSurface* surface = x11Surface(window);
    if (!surface) return;
    GdkDisplay* display = gdk_surface_get_display(surface);
    const ::Window xid = gdk_x11_surface_get_xid(surface);
    if (frameExtentsOf(display, xid)) return;
    auto* watch = new FrameWatch;
    watch->display = display;
    watch->xid = xid;
    watch->extents = gdk_x11_get_xatom_by_name_for_display(display, "_NET_FRAME_EXTENTS");
    watch->framed = std::move(framed);
    watch->handler = g_signal_connect_data(
        watch->display, "xevent", G_CALLBACK(FrameWatch::onEvent), watch,
        [](gpointer data, GClosure*) { delete static_cast<FrameWatch*>(data); }, GConnectFlags(0));
    watch->gone = window.signal_unrealize().connect([watch]() { watch->end(); });
}

void X11Window::setKeepAbove(Gtk::Window& window, bool above) {
    GdkSurface* surface = x11Surface(window);
    if (!surface) return;
    Display* display = xDisplayOf(surface);
    ::Window xid = gdk_x11_surface_get_xid(surface);
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom aboveAtom = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    if (gdk_surface_get_mapped(surface)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = xid;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
        event.xclient.data.l[1] = static_cast<long>(aboveAtom);
        event.xclient.data.l[2] = 0;
        event.xclient.data.l[3] = 1;  // from a normal application
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else if (above) {
        XChangeProperty(display, xid, state, XA_ATOM, 32, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(&aboveAtom), 1);
    }
    XFlush(display);
}

void X11Window::setSkipTaskbar(Gtk::Window& window) {
    GdkSurface* surface = x11Surface(window);
    if (!surface) return;
    gdk_x11_surface_set_skip_taskbar_hint(surface, TRUE);
    gdk_x11_surface_set_skip_pager_hint(surface, TRUE);
}

std::optional<bool> X11Window::holdsInputFocus(Gtk::Window& window) {
    GdkSurface* surface = x11Surface(window);
    if (!surface) return std::nullopt;
    Display* display = xDisplayOf(surface);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == gdk_x11_surface_get_xid(surface);
}

void X11Window::presentForUser(Gtk::Window& window, std::optional<std::uint32_t> userTime) {
    if (!isX11(window)) {
        window.present();
        return;
    }
    // The time goes on the window before it is mapped, so the window manager's focus-on-map
    // decision sees the user's action too; then the window is asked to the front with it.
    auto time = std::make_shared<std::optional<std::uint32_t>>(userTime);
    beforeMap(window, [&window, time]() {
        GdkSurface* surface = x11Surface(window);
        if (!surface) return;
        if (!*time) *time = gdk_x11_get_server_time(surface);
        gdk_x11_surface_set_user_time(surface, **time);
    });
    window.set_visible(true);
    window.present(time->value_or(GDK_CURRENT_TIME));
}

std::optional<std::uint32_t> X11Window::serverTime(Gtk::Window& window) {
    GdkSurface* surface = x11Surface(window);
    if (!surface) return std::nullopt;
    return gdk_x11_get_server_time(surface);
}

std::optional<X11Window::Point> X11Window::pointerPosition() {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay)) return std::nullopt;
    Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask)) {
        return std::nullopt;
    }
    return Point{rootX, rootY};
}

std::optional<X11Window::Rect> X11Window::monitorAt(int x, int y) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return std::nullopt;
    GListModel* monitors = gdk_display_get_monitors(display);
    std::optional<Rect> first;
    for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
        auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, i));
        GdkRectangle geometry;
        gdk_monitor_get_geometry(monitor, &geometry);
        g_object_unref(monitor);
        Rect rect{geometry.x, geometry.y, geometry.width, geometry.height};
        if (!first) first = rect;
        if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height) return rect;
    }
    return first;
}

std::optional<X11Window::Rect> X11Window::workArea() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return std::nullopt;
    const ::Window root = gdk_x11_display_get_xrootwindow(display);
    // Without a current desktop, the first: a window manager that keeps no desktops tells one area.
    const auto desktop = cardinalsOf(display, root, "_NET_CURRENT_DESKTOP");
    return ScreenArea::workAreaOf(cardinalsOf(display, root, "_NET_WORKAREA"), desktop.empty() ? 0 : desktop.front());
}

}  // namespace tavrin

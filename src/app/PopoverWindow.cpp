#include "app/PopoverWindow.hpp"

#include <malloc.h>

#include <algorithm>
#include <utility>

#include <glibmm/main.h>
#include <gtkmm/eventcontrollerkey.h>

#include "app/KeyboardAfterActivation.hpp"
#include "platform/windows/OwnWindows.hpp"
#include "platform/x11/X11Window.hpp"
#include "core/AppConstants.hpp"
#include "core/Logger.hpp"

namespace tavrin {

namespace {
constexpr int screenMargin = 8;
constexpr int rehearsalFrameCount = 4;

}  // namespace

PopoverWindow::PopoverWindow() {
    set_title("Tavrin");
    set_decorated(false);
    set_resizable(false);
    set_default_size(popoverWidth, popoverHeight);
    set_size_request(popoverWidth, popoverHeight);
    set_hide_on_close(true);
    add_css_class("tavrin-popover");

    signal_realize().connect([this]() { X11Window::setSkipTaskbar(*this); });
    mapConnection_ = signal_map().connect([this]() {
        if (!rehearsing_) place();
    });

    property_is_active().signal_changed().connect([this]() {
        if (is_active()) {
            wasActive_ = true;
        } else if (wasActive_) {
            // A global hot key's grab takes GTK's focus for the length of the key press; the
            // window still holds the input focus then, and the hot key itself decides.
            if (X11Window::holdsInputFocus(*this).value_or(false)) return;
            watchOwnWindows();
            checkFocusSoon();
        }
    });
    signal_hide().connect([this]() {
        if (std::exchange(rehearsing_, false)) {
            // Back in the window manager's hands for the real shows.
            X11Window::setUnmanagedOffScreen(*this, false);
            Logger::shared().info("Popover prepared for its first show");
            // What the off-screen draw allocated for the moment goes back to the system, so
            // the program waits in the tray as small as it can.
            Glib::signal_idle().connect_once([]() { malloc_trim(0); }, Glib::PRIORITY_LOW);
        }
        wasActive_ = false;
        ownWindowClosedWithFocus_ = false;
        focusCheck_.disconnect();
    });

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

PopoverWindow::~PopoverWindow() {
    focusCheck_.disconnect();
    prepare_.disconnect();
    for (auto& watched : watched_) {
        for (auto& connection : watched.connections) connection.disconnect();
    }
}

bool PopoverWindow::owns(const Gtk::Window& window) const { return OwnWindows::owns(*this, window); }

std::shared_ptr<void> PopoverWindow::keepWhileAskingOutside() {
    ++outsideQuestions_;
    return std::shared_ptr<void>(this, [this, alive = lifetime_.token()](void*) {
        if (!alive.lock() || --outsideQuestions_ > 0) return;
        // The question's window has gone, or goes now: the keyboard comes back here.
        ownWindowClosedWithFocus_ = true;
        checkFocusSoon();
    });
}

bool PopoverWindow::focusIsWithin() {
    if (is_active() || X11Window::holdsInputFocus(*this).value_or(false)) return true;
    for (auto* window : OwnWindows::of(*this)) {
        if (!window->get_visible()) continue;
        if (window->is_active() || X11Window::holdsInputFocus(*window).value_or(false)) return true;
    }
    return false;
}

void PopoverWindow::checkFocusSoon() {
    // Leaving one window for another arrives as two focus events; look once both are in.
    if (focusCheck_.connected()) return;
    focusCheck_ = Glib::signal_idle().connect(
        [this]() {
            checkFocus();
            return false;
        },
        Glib::PRIORITY_DEFAULT_IDLE);
}

void PopoverWindow::checkFocus() {
    const bool ownWindowClosed = std::exchange(ownWindowClosedWithFocus_, false);
    if (!get_visible()) return;
    watchOwnWindows();
    if (focusIsWithin()) return;
    // A question it asked is open in another program's window, which has the keyboard.
    if (outsideQuestions_ > 0) return;
    if (ownWindowClosed) {
        // One of its sheets closed while it had the focus: the focus goes back to the popover,
        // asked for at the time of the close (a request without a time may be refused once
        // the popover has shown with one).
        X11Window::presentForUser(*this);
        return;
    }
    // A sheet that has just come up takes the focus a moment after the popover lost it.
    const bool sheetComing = std::any_of(watched_.begin(), watched_.end(), [](const WatchedWindow& watched) {
        return watched.window->get_visible() && !watched.hadFocus;
    });
    if (sheetComing) return;
    wasActive_ = false;
    if (!transient_) return;
    closedForFocusLossAt_ = X11Window::serverTime(*this);
    close();
}

void PopoverWindow::watchOwnWindows() {
    const auto own = OwnWindows::of(*this);
    std::erase_if(watched_, [&own](WatchedWindow& watched) {
        bool gone =
            std::find(own.begin(), own.end(), watched.window) == own.end() || !watched.connections.front().connected();
        if (gone) {
            for (auto& connection : watched.connections) connection.disconnect();
        }
        return gone;
    });
    for (auto* window : own) {
        bool known = std::any_of(watched_.begin(), watched_.end(),
                                 [window](const WatchedWindow& watched) { return watched.window == window; });
        if (known) continue;
        WatchedWindow watched{window, {}, window->is_active()};
        watched.connections.push_back(window->property_is_active().signal_changed().connect([this, window]() {
            if (auto* entry = watchedEntry(window)) entry->hadFocus = true;
            if (!window->is_active()) checkFocusSoon();
        }));
        watched.connections.push_back(window->signal_show().connect([this, window]() {
            if (auto* entry = watchedEntry(window)) entry->hadFocus = window->is_active();
        }));
        watched.connections.push_back(window->signal_hide().connect([this, window]() {
            if (!window->is_active()) return;
            ownWindowClosedWithFocus_ = true;
            checkFocusSoon();
        }));
        watched_.push_back(std::move(watched));
    }
}

PopoverWindow::WatchedWindow* PopoverWindow::watchedEntry(Gtk::Window* window) {
    for (auto& watched : watched_) {
        if (watched.window == window) return &watched;
    }
    return nullptr;
}

bool PopoverWindow::wasShownAt(std::uint32_t time) {
    if (isShown()) return true;
    if (!closedForFocusLossAt_) return false;
    // Server times wrap around; the difference tells which came first.
    return static_cast<std::int32_t>(*closedForFocusLossAt_ - time) >= 0;
}

void PopoverWindow::prepareForFirstShow(std::function<void()> whileShown) {
    if (get_realized() || prepare_.connected() || !X11Window::isX11(*this)) return;
    prepare_ = Glib::signal_idle().connect(
        [this, whileShown = std::move(whileShown)]() {
            if (!get_realized() && !get_visible()) rehearse(whileShown);
            return false;
        },
        Glib::PRIORITY_LOW);
}

void PopoverWindow::rehearse(const std::function<void()>& whileShown) {
    // Out of the window manager's hands and off every monitor as the show makes the window.
    X11Window::beforeMap(*this, [this]() { X11Window::setUnmanagedOffScreen(*this, true); });
    rehearsing_ = true;
    set_visible(true);
    // The focus the window keeps for its first real show.
    if (whileShown) whileShown();
    // The page draws its first frame a frame or two after it is mapped.
    add_tick_callback([this, frames = 0](const Glib::RefPtr<Gdk::FrameClock>&) mutable {
        if (!rehearsing_) return false;
        if (++frames < rehearsalFrameCount) return true;
        endRehearsal();
        return false;
    });
}

void PopoverWindow::endRehearsal() {
    if (rehearsing_) set_visible(false);
}

void PopoverWindow::showAt(std::optional<Point> anchor, std::optional<std::uint32_t> userTime) {
    endRehearsal();
    anchor_ = anchor;
    closedForFocusLossAt_.reset();
    KeyboardAfterActivation::holdUntilActive(*this);
    X11Window::presentForUser(*this, userTime);
    if (get_mapped()) place();
}

void PopoverWindow::place() {
    if (!X11Window::isX11(*this)) return;
    std::optional<Point> anchor = anchor_;
    auto pointer = X11Window::pointerPosition();
    auto monitor = anchor
                       ? X11Window::monitorAt(anchor->first, anchor->second)
                       : (pointer ? X11Window::monitorAt(pointer->first, pointer->second) : X11Window::monitorAt(0, 0));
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

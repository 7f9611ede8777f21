#include "ui/SecondaryWindowPlacement.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <gtkmm/window.h>

#include "platform/x11/ScreenArea.hpp"
#include "platform/x11/X11Window.hpp"

namespace tavrin {

namespace {

// The window's size now, or the one GTK gives it at its first show, before it is laid out:
// its default size, or what its content asks for without one, and never less than its content
// needs.
std::pair<int, int> sizeOf(Gtk::Window& window) {
    int width = window.get_width();
    int height = window.get_height();
    if (width > 0 && height > 0) return {width, height};
    int defaultWidth = 0, defaultHeight = 0;
    window.get_default_size(defaultWidth, defaultHeight);
    int minimum = 0, natural = 0, baseline = 0;
    window.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, baseline);
    width = std::max(minimum, defaultWidth > 0 ? defaultWidth : natural);
    window.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, baseline, baseline);
    height = std::max(minimum, defaultHeight > 0 ? defaultHeight : natural);
    return {width, height};
}

// Runs `place` when the window is first mapped, and again once the window manager has framed it
// (the frame counts in the window's size).
void atFirstMap(Gtk::Window& window, std::function<void()> place) {
    auto connection = std::make_shared<sigc::connection>();
    *connection = window.signal_map().connect([&window, connection, place = std::move(place)]() {
        connection->disconnect();
        place();
        X11Window::whenFramed(window, place);
    });
}

// Where a window's frame, as a user sees it, lies from the corner moveTo places: inside the
// shadow GTK draws around a window that decorates itself, or the window manager's frame
// around one it does not (title bar included); and the frame's size.
X11Window::Rect frameOf(Gtk::Window& window) {
    double shadowLeft = 0, shadowTop = 0;
    window.get_surface_transform(shadowLeft, shadowTop);
    const auto extents = X11Window::frameExtents(window);
    const auto [width, height] = sizeOf(window);
    return X11Window::Rect{static_cast<int>(std::lround(shadowLeft)), static_cast<int>(std::lround(shadowTop)),
                           width + extents.left + extents.right, height + extents.top + extents.bottom};
}

// The part of the monitor holding the point that windows may use: its share of the work area,
// clear of the desktop's panels.
std::optional<X11Window::Rect> usableAreaAt(X11Window::Point point) {
    auto monitor = X11Window::monitorAt(point.first, point.second);
    if (!monitor) return std::nullopt;
    return ScreenArea::usable(*monitor, X11Window::workArea());
}

// Moves the window, whose frame is `frame` (see frameOf), to put the frame's corner on (left,
// top), kept inside the usable part of the monitor holding `within`.
void moveInside(Gtk::Window& window, const X11Window::Rect& frame, X11Window::Point within, int left, int top) {
    auto area = usableAreaAt(within);
    if (!area) return;
    const auto [x, y] = ScreenArea::inside(*area, frame.width, frame.height, left, top);
    X11Window::moveTo(window, x - frame.x, y - frame.y);
}

// Moves the window so that its frame's middle lies on the point, kept inside the monitor holding it.
void centreAt(Gtk::Window& window, int middleX, int middleY) {
    const auto frame = frameOf(window);
    moveInside(window, frame, {middleX, middleY}, middleX - frame.width / 2, middleY - frame.height / 2);
}

// Moves the window so that its frame's top edge's middle lies on the point, kept inside the monitor.
void topAt(Gtk::Window& window, int middleX, int top) {
    const auto frame = frameOf(window);
    moveInside(window, frame, {middleX, top}, middleX - frame.width / 2, top);
}

// Where the origin's frame is now, when it is shown (it may be gone by the time the new window
// shows): its corner and size.
std::optional<X11Window::Rect> originNow(Gtk::Window& window, Gtk::Window* origin) {
    if (!origin || origin == &window || !origin->get_visible()) return std::nullopt;
    auto corner = X11Window::position(*origin);
    if (!corner) return std::nullopt;
    auto frame = frameOf(*origin);
    frame.x += corner->first;
    frame.y += corner->second;
    return frame;
}

// The middle of the usable part of the monitor under the pointer.
std::optional<X11Window::Point> screenMiddle() {
    auto area = usableAreaAt(X11Window::pointerPosition().value_or(X11Window::Point{0, 0}));
    if (!area) return std::nullopt;
    return ScreenArea::middle(*area);
}

}  // namespace

Gtk::Window* SecondaryWindowPlacement::activeWindow(const Gtk::Window* except) {
    for (auto* window : Gtk::Window::list_toplevels()) {
        if (window != except && window->get_visible() && window->is_active()) return window;
    }
    return nullptr;
}

void SecondaryWindowPlacement::placeOverActiveWindow(Gtk::Window& window) {
    auto* parent = activeWindow(&window);
    placeOver(window, parent && parent->get_transient_for() != &window ? parent : nullptr);
}

void SecondaryWindowPlacement::placeOver(Gtk::Window& window, Gtk::Window* parent) {
    // Centred here rather than left to the window manager, whose own placement of a transient
    // window sits below the parent's middle.
    if (parent) {
        window.set_transient_for(*parent);
    } else {
        window.unset_transient_for();
    }
    centreOver(window, parent);
}

void SecondaryWindowPlacement::centreOver(Gtk::Window& window, Gtk::Window* origin) {
    if (!X11Window::isX11(window)) return;
    const auto frame = originNow(window, origin);
    atFirstMap(window, [&window, frame]() {
        if (frame) {
            centreAt(window, frame->x + frame->width / 2, frame->y + frame->height / 2);
        } else if (auto middle = screenMiddle()) {
            centreAt(window, middle->first, middle->second);
        }
    });
}

void SecondaryWindowPlacement::placeNearTop(Gtk::Window& window, Gtk::Window* origin, int belowTop, int aboveMiddle) {
    if (!X11Window::isX11(window)) return;
    const auto frame = originNow(window, origin);
    atFirstMap(window, [&window, frame, belowTop, aboveMiddle]() {
        if (frame) {
            topAt(window, frame->x + frame->width / 2, frame->y + belowTop);
        } else if (auto middle = screenMiddle()) {
            centreAt(window, middle->first, middle->second - aboveMiddle);
        }
    });
}

}  // namespace tavrin

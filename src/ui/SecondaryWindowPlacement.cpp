#include "ui/SecondaryWindowPlacement.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <gtkmm/window.h>

#include "platform/x11/X11Window.hpp"

namespace tavrin {

namespace {

// The window's size now, or the one it will take when it has none yet: its default size, else
// what its content asks for.
std::pair<int, int> sizeOf(Gtk::Window& window) {
    int width = window.get_width();
    int height = window.get_height();
    if (width <= 0 || height <= 0) window.get_default_size(width, height);
    if (width <= 0 || height <= 0) {
        int minimum = 0, natural = 0, baseline = 0;
        window.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, baseline);
        width = natural;
        window.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, baseline, baseline);
        height = natural;
    }
    return {std::max(width, 0), std::max(height, 0)};
}

// Runs `place` once, when the window is first mapped.
void atFirstMap(Gtk::Window& window, std::function<void()> place) {
    auto connection = std::make_shared<sigc::connection>();
    *connection = window.signal_map().connect([connection, place = std::move(place)]() {
        connection->disconnect();
        place();
    });
}

// Moves the window, of the size given, to put its corner on (left, top), kept inside the monitor
// holding `within`.
void moveInside(Gtk::Window& window, std::pair<int, int> size, X11Window::Point within, int left, int top) {
    auto monitor = X11Window::monitorAt(within.first, within.second);
    if (!monitor) return;
    const auto [width, height] = size;
    const int x = std::clamp(left, monitor->x, std::max(monitor->x, monitor->x + monitor->width - width));
    const int y = std::clamp(top, monitor->y, std::max(monitor->y, monitor->y + monitor->height - height));
    X11Window::moveTo(window, x, y);
}

// Moves the window so that its middle lies on the point, kept inside the monitor holding it.
void centreAt(Gtk::Window& window, int middleX, int middleY) {
    const auto size = sizeOf(window);
    moveInside(window, size, {middleX, middleY}, middleX - size.first / 2, middleY - size.second / 2);
}

// Moves the window so that its top edge's middle lies on the point, kept inside the monitor.
void topAt(Gtk::Window& window, int middleX, int top) {
    const auto size = sizeOf(window);
    moveInside(window, size, {middleX, top}, middleX - size.first / 2, top);
}

// Where the origin is now, when it is shown (it may be gone by the time the new window shows):
// its corner and size. Both windows wear the same frame (or the origin none), so corner plus
// half the size gives its middle.
std::optional<X11Window::Rect> originNow(Gtk::Window& window, Gtk::Window* origin) {
    if (!origin || origin == &window || !origin->get_visible()) return std::nullopt;
    auto corner = X11Window::position(*origin);
    if (!corner) return std::nullopt;
    const auto [width, height] = sizeOf(*origin);
    return X11Window::Rect{corner->first, corner->second, width, height};
}

// The middle of the monitor under the pointer.
std::optional<X11Window::Point> screenMiddle() {
    auto pointer = X11Window::pointerPosition();
    auto monitor = X11Window::monitorAt(pointer ? pointer->first : 0, pointer ? pointer->second : 0);
    if (!monitor) return std::nullopt;
    return X11Window::Point{monitor->x + monitor->width / 2, monitor->y + monitor->height / 2};
}

}  // namespace

Gtk::Window* SecondaryWindowPlacement::activeWindow(const Gtk::Window* except) {
    for (auto* window : Gtk::Window::list_toplevels()) {
        if (window != except && window->get_visible() && window->is_active()) return window;
    }
    return nullptr;
}

void SecondaryWindowPlacement::placeOverActiveWindow(Gtk::Window& window) {
    if (auto* parent = activeWindow(&window); parent && parent->get_transient_for() != &window) {
        window.set_transient_for(*parent);
        return;
    }
    window.unset_transient_for();
    centreOver(window, nullptr);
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

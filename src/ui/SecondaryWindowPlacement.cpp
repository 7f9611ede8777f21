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

// Moves the window so that its middle lies on the point, kept inside the monitor holding it.
void centreAt(Gtk::Window& window, int middleX, int middleY) {
    auto monitor = X11Window::monitorAt(middleX, middleY);
    if (!monitor) return;
    const auto [width, height] = sizeOf(window);
    const int x = std::clamp(middleX - width / 2, monitor->x, std::max(monitor->x, monitor->x + monitor->width - width));
    const int y =
        std::clamp(middleY - height / 2, monitor->y, std::max(monitor->y, monitor->y + monitor->height - height));
    X11Window::moveTo(window, x, y);
}

// Moves the window so that its top edge's middle lies on the point, kept inside the monitor.
void topAt(Gtk::Window& window, int middleX, int top) {
    auto monitor = X11Window::monitorAt(middleX, top);
    if (!monitor) return;
    const auto [width, height] = sizeOf(window);
    const int x =
        std::clamp(middleX - width / 2, monitor->x, std::max(monitor->x, monitor->x + monitor->width - width));
    const int y = std::clamp(top, monitor->y, std::max(monitor->y, monitor->y + monitor->height - height));
    X11Window::moveTo(window, x, y);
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
    // Where the origin is now: it may be gone by the time the new window shows. Both windows
    // wear the same frame (or the origin none), so corner plus half the size gives the middle.
    std::optional<X11Window::Point> middle;
    if (origin && origin != &window && origin->get_visible()) {
        if (auto corner = X11Window::position(*origin)) {
            const auto [width, height] = sizeOf(*origin);
            middle = X11Window::Point{corner->first + width / 2, corner->second + height / 2};
        }
    }
    atFirstMap(window, [&window, middle]() {
        if (auto point = middle ? middle : screenMiddle()) centreAt(window, point->first, point->second);
    });
}

void SecondaryWindowPlacement::placeNearTop(Gtk::Window& window, Gtk::Window* origin, int belowTop, int aboveMiddle) {
    if (!X11Window::isX11(window)) return;
    // Where the origin is now: the middle of its top edge, as centreOver finds its middle.
    std::optional<X11Window::Point> top;
    if (origin && origin != &window && origin->get_visible()) {
        if (auto corner = X11Window::position(*origin)) {
            top = X11Window::Point{corner->first + sizeOf(*origin).first / 2, corner->second + belowTop};
        }
    }
    atFirstMap(window, [&window, top, aboveMiddle]() {
        if (top) {
            topAt(window, top->first, top->second);
        } else if (auto middle = screenMiddle()) {
            centreAt(window, middle->first, middle->second - aboveMiddle);
        }
    });
}

}  // namespace tavrin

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

// Runs `place` once, when the window is first mapped.
void atFirstMap(Gtk::Window& window, std::function<void()> place) {
    auto connection = std::make_shared<sigc::connection>();
    *connection = window.signal_map().connect([connection, place = std::move(place)]() {
        connection->disconnect();
        place();
    });
}

// The frame of a shown window as a user sees it on the root window, its shadow left out.
std::optional<X11Window::Rect> visibleFrame(Gtk::Window& window) {
    auto corner = X11Window::position(window);
    auto area = X11Window::visibleArea(window);
    if (!corner || !area) return std::nullopt;
    return X11Window::Rect{corner->first + area->x, corner->second + area->y, area->width, area->height};
}

// Where the visible frame of a window goes: its middle across on `x`, and its middle, or with
// `yIsTop` its top edge, on `y`.
struct Spot {
    int x = 0;
    int y = 0;
    bool yIsTop = false;
};

// Moves the window's visible frame to the spot, kept inside the monitor holding it.
void placeAt(Gtk::Window& window, Spot spot) {
    auto monitor = X11Window::monitorAt(spot.x, spot.y);
    auto area = X11Window::visibleArea(window);
    if (!monitor || !area) return;
    const int left = spot.x - area->width / 2;
    const int top = spot.yIsTop ? spot.y : spot.y - area->height / 2;
    const int x = std::clamp(left, monitor->x, std::max(monitor->x, monitor->x + monitor->width - area->width));
    const int y = std::clamp(top, monitor->y, std::max(monitor->y, monitor->y + monitor->height - area->height));
    X11Window::moveTo(window, x - area->x, y - area->y);
}

// The origin's visible frame now, when it is shown: it may be gone by the time the new window
// shows.
std::optional<X11Window::Rect> frameOfOrigin(Gtk::Window& window, Gtk::Window* origin) {
    if (!origin || origin == &window || !origin->get_visible()) return std::nullopt;
    return visibleFrame(*origin);
}

// The point under the pointer, for the monitor there.
X11Window::Point pointer() { return X11Window::pointerPosition().value_or(X11Window::Point{0, 0}); }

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
    const auto frame = frameOfOrigin(window, origin);
    atFirstMap(window, [&window, frame]() {
        std::optional<X11Window::Rect> area = frame;
        if (!area) area = X11Window::monitorAt(pointer().first, pointer().second);
        if (area) placeAt(window, Spot{area->x + area->width / 2, area->y + area->height / 2});
    });
}

void SecondaryWindowPlacement::placeNearTop(Gtk::Window& window, Gtk::Window* origin, int belowTop, int aboveMiddle) {
    if (!X11Window::isX11(window)) return;
    const auto frame = frameOfOrigin(window, origin);
    atFirstMap(window, [&window, frame, belowTop, aboveMiddle]() {
        if (frame) {
            placeAt(window, Spot{frame->x + frame->width / 2, frame->y + belowTop, true});
        } else if (auto area = X11Window::workAreaAt(pointer().first, pointer().second)) {
            placeAt(window, Spot{area->x + area->width / 2, area->y + area->height / 2 - aboveMiddle});
        }
    });
}

}  // namespace tavrin

/*
 * Tracks one GTK window through its signals: map and unmap set and clear the time it was shown,
 * and once it is realized, its surface's monitor enters and leaves and its focused state feed the
 * count and flag behind onScreen. Every connection is kept so the destructor can cut them all.
 */
#include "platform/windows/OnScreenWatch.hpp"

#include <gdkmm/monitor.h>
#include <gdkmm/surface.h>
#include <gdkmm/toplevel.h>
#include <gtkmm/window.h>

namespace tavrin {

OnScreenWatch::OnScreenWatch(Gtk::Window& window) {
    connections_.push_back(window.signal_map().connect([this]() { shownAt_ = std::chrono::steady_clock::now(); }));
    // A window already mapped when the watch begins would otherwise have no show time until it is
    // shown again.
    if (window.get_mapped()) shownAt_ = std::chrono::steady_clock::now();
    connections_.push_back(window.signal_unmap().connect([this]() { shownAt_.reset(); }));
    connections_.push_back(window.signal_realize().connect([this, &window]() { watchSurface(window); }));
    // Likewise, a window already realized has its surface now, and each later realize watches the
    // surface it makes.
    if (window.get_realized()) watchSurface(window);
}

OnScreenWatch::~OnScreenWatch() {
    for (auto& connection : connections_) connection.disconnect();
}

bool OnScreenWatch::onItsWay() const {
    // Example: shown 1 s ago, neither focused nor on a monitor, it is on its way; 4 s ago, past
    // answerTime, it is not.
    return !onScreen() && shownAt_ && std::chrono::steady_clock::now() - *shownAt_ < answerTime;
}

void OnScreenWatch::watchSurface(Gtk::Window& window) {
    auto surface = window.get_surface();
    if (!surface) return;
    connections_.push_back(
        surface->signal_enter_monitor().connect([this](const Glib::RefPtr<Gdk::Monitor>&) { ++monitors_; }));
    connections_.push_back(surface->signal_leave_monitor().connect([this](const Glib::RefPtr<Gdk::Monitor>&) {
        // A leave with no counted enter keeps the count at zero rather than below it.
        if (monitors_ > 0) --monitors_;
    }));
    // The compositor makes a window active as it maps it, before it draws it.
    if (auto toplevel = std::dynamic_pointer_cast<Gdk::Toplevel>(surface)) {
        connections_.push_back(toplevel->property_state().signal_changed().connect([this, toplevel = toplevel.get()]() {
            if ((toplevel->get_state() & Gdk::Toplevel::State::FOCUSED) == Gdk::Toplevel::State::FOCUSED) {
                activated_ = true;
            }
        }));
    }
}

}  // namespace tavrin

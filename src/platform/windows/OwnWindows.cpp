#include "platform/windows/OwnWindows.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include <gtkmm/window.h>

namespace tavrin {

namespace {

// How many transient parents lie between `window` and `owner`; 0 when `owner` does not own it.
// A chain of transient parents is short; the bound guards against a cycle.
int depthBelow(const Gtk::Window& owner, const Gtk::Window& window) {
    const Gtk::Window* parent = window.get_transient_for();
    for (int depth = 1; parent && depth <= 16; ++depth) {
        if (parent == &owner) return depth;
        parent = parent->get_transient_for();
    }
    return 0;
}

// Whether `window` and every window between it and `owner` are modal: the owner's own sheets and
// alerts, and a sheet's own alert. A window reached through a window the owner carries without
// holding it back (Settings opened over it) belongs to that window instead.
bool reachedThroughModalWindows(const Gtk::Window& owner, const Gtk::Window& window) {
    const Gtk::Window* step = &window;
    for (int depth = 1; step && depth <= 16; ++depth) {
        if (!step->get_modal()) return false;
        step = step->get_transient_for();
        if (step == &owner) return true;
    }
    return false;
}

}  // namespace

bool OwnWindows::owns(const Gtk::Window& owner, const Gtk::Window& window) { return depthBelow(owner, window) > 0; }

std::vector<Gtk::Window*> OwnWindows::of(const Gtk::Window& owner) {
    std::vector<std::pair<int, Gtk::Window*>> own;
    for (auto* window : Gtk::Window::list_toplevels()) {
        if (!window || window == &owner) continue;
        if (int depth = depthBelow(owner, *window)) own.emplace_back(depth, window);
    }
    std::stable_sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Gtk::Window*> windows;
    for (const auto& entry : own) windows.push_back(entry.second);
    return windows;
}

void OwnWindows::beforeOwnerGoes(const Gtk::Window& owner) {
    // Closing one may close or free others: the list is read again after each, and each window
    // is asked once.
    std::set<const Gtk::Window*> asked;
    for (;;) {
        Gtk::Window* next = nullptr;
        for (auto* window : of(owner)) {
            if (window->get_visible() && !asked.count(window) && reachedThroughModalWindows(owner, *window)) {
                next = window;
                break;
            }
        }
        if (!next) break;
        asked.insert(next);
        next->close();
    }
    for (auto* window : of(owner)) {
        if (window->get_transient_for() == &owner) window->unset_transient_for();
    }
}

}  // namespace tavrin

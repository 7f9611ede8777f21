#pragma once

#include <vector>

#include <sigc++/connection.h>

namespace Gtk {
class Window;
}

namespace tavrin {

// Whether the display has put a window on screen since the window was made, as the display itself
// tells, not as the toolkit believes: GTK counts a window shown as soon as it asks for it, before
// the compositor has shown anything. The compositor tells it by making the window the active one
// (it does as it maps it), or by telling its surface entered a monitor: a busy compositor tells
// the latter only once it has drawn the window, well after mapping it.
class OnScreenWatch {
public:
    explicit OnScreenWatch(Gtk::Window& window);
    ~OnScreenWatch();
    OnScreenWatch(const OnScreenWatch&) = delete;
    OnScreenWatch& operator=(const OnScreenWatch&) = delete;

    bool onScreen() const { return activated_ || monitors_ > 0; }

private:
    void watchSurface(Gtk::Window& window);

    int monitors_ = 0;
    bool activated_ = false;
    std::vector<sigc::connection> connections_;
};

}  // namespace tavrin

#pragma once

#include <vector>

#include <sigc++/connection.h>

namespace Gtk {
class Window;
}

namespace tavrin {

// Whether the display has put a window on a monitor since the window was made, as the display
// itself tells (its surface entered a monitor), not as the toolkit believes: GTK counts a window
// shown as soon as it asks for it, before the compositor has shown anything.
class OnScreenWatch {
public:
    explicit OnScreenWatch(Gtk::Window& window);
    ~OnScreenWatch();
    OnScreenWatch(const OnScreenWatch&) = delete;
    OnScreenWatch& operator=(const OnScreenWatch&) = delete;

    bool onScreen() const { return monitors_ > 0; }

private:
    void watchSurface(Gtk::Window& window);

    int monitors_ = 0;
    std::vector<sigc::connection> connections_;
};

}  // namespace tavrin

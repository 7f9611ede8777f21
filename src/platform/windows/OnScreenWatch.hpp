#pragma once

#include <chrono>
#include <optional>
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
// A window GTK has shown is on its way to the screen until the display puts it there; one the
// display has not put there within `answerTime` of its show is taken as one it never will.
class OnScreenWatch {
public:
    static constexpr std::chrono::seconds answerTime{3};

    explicit OnScreenWatch(Gtk::Window& window);
    ~OnScreenWatch();
    OnScreenWatch(const OnScreenWatch&) = delete;
    OnScreenWatch& operator=(const OnScreenWatch&) = delete;

    bool onScreen() const { return activated_ || monitors_ > 0; }
    // Shown by GTK, not yet on screen, and still within the display's time to answer the show.
    bool onItsWay() const;

private:
    void watchSurface(Gtk::Window& window);

    int monitors_ = 0;
    bool activated_ = false;
    // When GTK last showed the window.
    std::optional<std::chrono::steady_clock::time_point> shownAt_;
    std::vector<sigc::connection> connections_;
};

}  // namespace tavrin

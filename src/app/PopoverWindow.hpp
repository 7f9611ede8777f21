#pragma once

#include <optional>
#include <utility>

#include <gtkmm/window.h>
#include <sigc++/connection.h>

namespace tavrin {

// The "popover" of the tray item: an undecorated window off the taskbar, 450 by 600, placed
// under the point where the tray item was clicked. While transient it hides as soon as it loses
// the focus; Escape closes it.
class PopoverWindow : public Gtk::Window {
public:
    using Point = std::pair<int, int>;

    PopoverWindow();

    // Replaces the hosted widget (a managed widget).
    void setRoot(Gtk::Widget* root);
    Gtk::Widget* root() { return get_child(); }

    // Shows the window with its top edge at the anchor (or near the top-right corner of the
    // screen when there is none) and gives it the focus.
    void showAt(std::optional<Point> anchor);
    bool isShown() const { return get_visible(); }

    // Transient: hides when another window takes the focus. Pinned popovers are not transient.
    void setTransient(bool transient) { transient_ = transient; }
    bool isTransient() const { return transient_; }

    // Where the window was last placed (root-window coordinates), for tests.
    std::optional<Point> placement() const { return placement_; }

private:
    void place();

    bool transient_ = true;
    bool wasActive_ = false;
    std::optional<Point> anchor_;
    std::optional<Point> placement_;
    sigc::connection mapConnection_;
};

}  // namespace tavrin

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include "core/MainQueue.hpp"

namespace tavrin {

// The "popover" of the tray item: an undecorated window off the taskbar, 450 by 600, placed
// under the point where the tray item was clicked. While transient it hides as soon as the
// focus leaves it for another application or another of our windows; its own sheets and
// dialogs (windows transient for it) may take the focus without hiding it, and when one of
// them closes the focus comes back. Escape closes it.
class PopoverWindow : public Gtk::Window {
public:
    using Point = std::pair<int, int>;

    PopoverWindow();
    ~PopoverWindow() override;

    // Shows the window with its top edge at the anchor (or near the top-right corner of the
    // screen when there is none) and gives it the focus, for a user's action at `userTime`
    // (X server time; now when not known).
    void showAt(std::optional<Point> anchor, std::optional<std::uint32_t> userTime = std::nullopt);
    bool isShown() const { return get_visible() && !rehearsing_; }

    // Once the main loop is idle, shows the window once where nobody sees it: off every monitor,
    // out of the window manager's hands, for a few frames. Its X window and renderer, its
    // widgets' styles, fonts and icons and the page's first frame at the window's size are then
    // made, and the first summon costs what later ones do. `whileShown` runs once the window is
    // up off screen: the content sets its keyboard focus there, so the first summon's keys land
    // where a later summon's would. A summon meanwhile ends it at once. Nothing once the window
    // has been realized, and nothing off X11, where no window can be shown unseen.
    void prepareForFirstShow(std::function<void()> whileShown = {});

    // Transient: hides when a window that is not its own takes the focus. Pinned popovers are
    // not transient.
    void setTransient(bool transient) { transient_ = transient; }
    bool isTransient() const { return transient_; }

    // Whether `window` is one of the popover's own: transient for it, directly or through
    // another of its own windows.
    bool owns(const Gtk::Window& window) const;

    // Keeps the popover while another program's window asks a question for it (the desktop's
    // save dialog): the keyboard going there does not close it. Once the last hold is let go,
    // the keyboard comes back to the popover, as after one of its own sheets.
    std::shared_ptr<void> keepWhileAskingOutside();
    bool isAskingOutside() const { return outsideQuestions_ > 0; }

    // Whether it was on screen at `time` (the X server's time of a key press): shown now, or
    // closed for losing the focus at that time or later (a hot key's grab takes the focus).
    bool wasShownAt(std::uint32_t time);
    // When it last closed for losing the focus (X server time), since it was last shown.
    std::optional<std::uint32_t> closedForFocusLossAt() const { return closedForFocusLossAt_; }

    // Where the window was last placed (root-window coordinates), for tests.
    std::optional<Point> placement() const { return placement_; }

private:
    void rehearse(const std::function<void()>& whileShown);
    void endRehearsal();
    void place();
    // The popover or one of its own windows has the focus.
    bool focusIsWithin();
    // Checks, once the pending focus events are handled, where the focus went.
    void checkFocusSoon();
    void checkFocus();
    // One of the popover's own windows whose focus it follows.
    struct WatchedWindow {
        Gtk::Window* window = nullptr;
        std::vector<sigc::connection> connections;
        // It had the focus since it was last shown (else it is about to take it).
        bool hadFocus = false;
    };

    // Follows the focus of the popover's own windows as they come and go.
    void watchOwnWindows();
    WatchedWindow* watchedEntry(Gtk::Window* window);

    // Questions open in other programs' windows for the popover.
    int outsideQuestions_ = 0;
    LifetimeGuard lifetime_;
    bool transient_ = true;
    bool wasActive_ = false;
    bool ownWindowClosedWithFocus_ = false;
    std::optional<std::uint32_t> closedForFocusLossAt_;
    std::optional<Point> anchor_;
    std::optional<Point> placement_;
    // Shown off screen for the first-show rehearsal, not to the user.
    bool rehearsing_ = false;
    sigc::connection mapConnection_;
    sigc::connection focusCheck_;
    sigc::connection prepare_;
    std::vector<WatchedWindow> watched_;
};

}  // namespace tavrin

#pragma once

#include <memory>

#include <gio/gio.h>

namespace Gtk {
class Window;
}

namespace tavrin {

// Keeps an accessibility client's question from ending the program. GTK 4.8's accessibility
// root answers GetChildAtIndex past the shown windows with the last window it made, shown or
// not, and a hidden window has no accessible path: GTK then builds its answer from a null path
// and the process dies in GLib. Clients ask with counts read a moment earlier, and ours go
// stale exactly when the tray presentation shows and hides. So the last window is always one
// that is shown: a 1 by 1 window kept off every monitor and out of the window manager's hands
// (override-redirect), made again behind every newer window as soon as the main loop turns.
// Nobody sees it and it never takes the keyboard; a client reads it as an empty frame.
// Only where the display is X11: elsewhere no window can be shown where nobody sees it.
class AccessibleRootAnchor {
public:
    AccessibleRootAnchor();
    ~AccessibleRootAnchor();
    AccessibleRootAnchor(const AccessibleRootAnchor&) = delete;
    AccessibleRootAnchor& operator=(const AccessibleRootAnchor&) = delete;

    // Whether `window` is the anchor, which no user sees: nothing opens over it or follows it.
    static bool isAnchor(const Gtk::Window& window);

private:
    static void onToplevelsChanged(GListModel* model, guint position, guint removed, guint added, gpointer self);
    static gboolean onIdle(gpointer self);
    // A new anchor behind every window, and the old one gone; nothing when it is last already.
    void keepLast();

    std::unique_ptr<Gtk::Window> window_;
    gulong toplevelsChanged_ = 0;
    guint pending_ = 0;
};

}  // namespace tavrin

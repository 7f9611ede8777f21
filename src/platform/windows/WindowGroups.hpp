#pragma once

#include <gtk/gtk.h>

namespace tavrin {

// Keeps a modal window modal to its own window only. GTK lets a modal window hold back every
// window of its window group, and windows that were never given a group all share the default
// one: a sheet over Settings would take the keys of every main window. So every window GTK
// makes gets a group of its own (the presentation, each main window, Settings, onboarding, the
// shortcuts window), and a modal window transient for another (a sheet, an alert, a dialog)
// joins that window's group, whichever part of the program made it. Follows GTK's list of
// top-level windows for as long as it lives; one is made before the first window.
class WindowGroups {
public:
    WindowGroups();
    ~WindowGroups();
    WindowGroups(const WindowGroups&) = delete;
    WindowGroups& operator=(const WindowGroups&) = delete;

private:
    static void onToplevelsChanged(GListModel* model, guint position, guint removed, guint added, gpointer self);
    static void onWindowChanged(GtkWindow* window, GParamSpec*, gpointer);
    static void follow(GtkWindow* window);
    // The window into the group it belongs in now: its parent's while it is modal over one,
    // its own otherwise.
    static void settle(GtkWindow* window);

    gulong toplevelsChanged_ = 0;
};

}  // namespace tavrin

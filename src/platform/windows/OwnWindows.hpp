#pragma once

#include <vector>

namespace Gtk {
class Window;
}

namespace tavrin {

// The windows a window owns: those transient for it, directly or through another of its own
// (its sheets, its alerts, a sheet's own alert).
class OwnWindows {
public:
    static bool owns(const Gtk::Window& owner, const Gtk::Window& window);
    // The owner's windows, those furthest from it first.
    static std::vector<Gtk::Window*> of(const Gtk::Window& owner);
    // As the owner goes for good: its modal windows close, furthest first, each as its own close
    // button or Escape does (a sheet cancels, a question is answered Cancel), rather than stay on
    // screen transient for nothing; so do the modal windows over them (a sheet's alert). The
    // others it carries (Settings opened over it, a notice) stay, on their own, and so do the
    // sheets and alerts over those, transient for them as before.
    static void beforeOwnerGoes(const Gtk::Window& owner);
};

}  // namespace tavrin

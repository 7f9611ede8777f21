#pragma once

namespace Gtk {
class Window;
}

namespace tavrin {

// The keys that close a stand-alone window or sheet, as GNOME's own windows do: Escape and
// Ctrl+W. A widget inside that uses Escape itself (a search field clearing its text, an open
// sidebar) handles it first.
class WindowCloseKeys {
public:
    static void install(Gtk::Window& window);
};

}  // namespace tavrin

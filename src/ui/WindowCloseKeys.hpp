#pragma once

#include <functional>

namespace Gtk {
class Widget;
class Window;
}  // namespace Gtk

namespace tavrin {

// The keys that close a stand-alone window or sheet, as GNOME's own windows do: Escape and
// Ctrl+W. A widget inside that uses Escape itself (a search field clearing its text, an open
// sidebar) handles it first.
class WindowCloseKeys {
public:
    static void install(Gtk::Window& window);
    // A sheet's Escape: runs `cancel` (once per press) after the focused widget has declined the key.
    static void onEscape(Gtk::Widget& sheet, std::function<void()> cancel);
};

}  // namespace tavrin

#pragma once

namespace Gtk {
class Widget;
}

namespace tavrin {

// What the presentation shows until the menu-bar layout with the Gemini page is handed in.
class MenuBarPlaceholderContent {
public:
    // A managed widget.
    static Gtk::Widget* create();
};

}  // namespace tavrin

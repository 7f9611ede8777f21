#pragma once

#include <functional>

#include <sigc++/connection.h>

namespace tavrin {

// What the menu-bar views ask of the presentation that shows them (the popover or the floating
// window): the command palette's visibility and closing the presentation. The application
// fills it from its menu-bar manager.
struct MenuBarPresentation {
    std::function<bool()> isCommandPaletteVisible;
    std::function<void(bool)> setCommandPaletteVisible;
    // Subscribes to changes of the palette's visibility; the connection is released with the view.
    std::function<sigc::connection(std::function<void()>)> observeCommandPalette;
    std::function<void()> close;
    // Pins the presentation when unpinned, unpins it when pinned.
    std::function<void()> togglePinned;

    // Throws std::invalid_argument when a part is missing.
    const MenuBarPresentation& required() const;
};

}  // namespace tavrin

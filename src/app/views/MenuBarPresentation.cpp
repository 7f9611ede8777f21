/*
 * Checks a presentation before the menu-bar views use it: any empty callback throws, otherwise the
 * same object comes back.
 */
#include "app/views/MenuBarPresentation.hpp"

#include <stdexcept>

namespace tavrin {

const MenuBarPresentation& MenuBarPresentation::required() const {
    if (!isCommandPaletteVisible || !setCommandPaletteVisible || !observeCommandPalette || !close || !togglePinned) {
        throw std::invalid_argument("The menu-bar views need every part of their presentation");
    }
    return *this;
}

}  // namespace tavrin

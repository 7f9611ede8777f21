/*
 * Registers the own-icon resource and adds its path to the display's icon theme; added is set only
 * once a display exists, so an earlier call tries again later.
 */
#include "ui/SymbolIcons.hpp"

#include <gdkmm/display.h>
#include <gtkmm/icontheme.h>

extern "C" void tavrin_own_icons_register_resource(void);

namespace tavrin {

void SymbolIcons::addOwnIcons() {
    static bool added = false;
    if (added) return;
    auto display = Gdk::Display::get_default();
    if (!display) return;
    added = true;
    tavrin_own_icons_register_resource();
    Gtk::IconTheme::get_for_display(display)->add_resource_path("/org/tavrin/Tavrin/icons");
}

}  // namespace tavrin

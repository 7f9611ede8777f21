/*
 * Builds the layer a host puts over its content while the palette is open. An expanding empty box
 * fills the layer and carries a release gesture that asks the palette to close. The palette is
 * added as an overlay above that box; it is a managed child, so `palette_` only points at it.
 */
#include "commands/views/CommandPaletteLayer.hpp"

#include "ui/AccessibleLabel.hpp"

#include <gtkmm/gestureclick.h>

namespace tavrin {

CommandPaletteLayer::CommandPaletteLayer(PresentationContext context, std::shared_ptr<DatabaseManager> databaseManager,
                                         const std::shared_ptr<WebViewStore>& webViewStore,
                                         CommandPaletteView::Callbacks callbacks) {
    markLayoutGroup(*this);
    set_name("command-palette-layer");
    set_hexpand(true);
    set_vexpand(true);
    auto* backdrop = Gtk::make_managed<Gtk::Box>();
    backdrop->set_hexpand(true);
    backdrop->set_vexpand(true);
    auto click = Gtk::GestureClick::create();
    palette_ =
        Gtk::make_managed<CommandPaletteView>(context, std::move(databaseManager), webViewStore, std::move(callbacks));
    // The handler reads `palette_` when the click ends; it was already set on the line above, so
    // it is never null here.
    click->signal_released().connect([this](int, double, double) { palette_->close(); });
    backdrop->add_controller(click);
    set_child(*backdrop);
    add_overlay(*palette_);
}

}  // namespace tavrin

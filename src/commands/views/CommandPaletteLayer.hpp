#pragma once

#include <memory>

#include <gtkmm/overlay.h>

#include "commands/views/CommandPaletteView.hpp"

namespace tavrin {

// What a host lays over its content while the palette is open: a nearly transparent layer
// that closes the palette when clicked, with the palette centred above it.
class CommandPaletteLayer : public Gtk::Overlay {
public:
    CommandPaletteLayer(PresentationContext context, std::shared_ptr<DatabaseManager> databaseManager,
                        const std::shared_ptr<WebViewStore>& webViewStore, CommandPaletteView::Callbacks callbacks);

    CommandPaletteView& palette() { return *palette_; }

private:
    CommandPaletteView* palette_ = nullptr;
};

}  // namespace tavrin

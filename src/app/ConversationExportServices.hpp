#pragma once

#include <functional>
#include <memory>

#include <gtkmm/window.h>

#include "bridge/ConversationExporter.hpp"

namespace tavrin {

// Marks a presentation as asking in the desktop's save dialog while the hold lives: the popover
// stays when that dialog takes the keyboard, and Escape in either presentation cancels the
// export rather than hide it. Nothing for other windows.
std::shared_ptr<void> keepWhileAskingOutside(Gtk::Window& window);

// Makes the conversation exporters of one surface's pages: the page export with the desktop's
// save dialog over the surface's window, the HTTPS image fetcher, the JSON and PDF writers and
// the file manager for "Show in Files".
ConversationExporter::Factory makeConversationExporterFactory(std::function<Gtk::Window*()> parentWindow);

}  // namespace tavrin

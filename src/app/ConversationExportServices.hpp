#pragma once

#include <functional>

#include <gtkmm/window.h>

#include "bridge/ConversationExporter.hpp"

namespace tavrin {

// Makes the conversation exporters of one surface's pages: the page export with the desktop's
// save dialog over the surface's window, the HTTPS image fetcher, the JSON and PDF writers and
// the file manager for "Show in Files".
ConversationExporter::Factory makeConversationExporterFactory(std::function<Gtk::Window*()> parentWindow);

}  // namespace tavrin

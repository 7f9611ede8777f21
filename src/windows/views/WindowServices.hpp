#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

#include <gtkmm/window.h>

#include "bridge/ConversationExporter.hpp"
#include "bridge/ScreenshotCapture.hpp"
#include "bridge/SharedCommandActions.hpp"

namespace tavrin {

class ProfileManager;

// What a main window needs of the application, handed to it when it is made: the commands it
// shares with the menu bar (settings, other windows, opening gems and bookmarks) and the
// capture behind its own screenshot tool, the exporters of its pages, and the profile list (its
// profile's name, database and website data, and the other profiles its footer offers).
struct WindowServices {
    std::shared_ptr<const SharedCommandActions> commands;
    ProfileManager* profiles = nullptr;
    std::function<std::unique_ptr<ScreenshotCapture>()> makeScreenshotCapture;
    // The exporters of the window's pages, with their dialogs over the window `parent` gives.
    std::function<ConversationExporter::Factory(std::function<Gtk::Window*()> parent)> makeExporterFactory;

    // Throws std::invalid_argument when a service is missing: such a window can't be built.
    const WindowServices& required() const {
        if (!commands || !profiles || !makeScreenshotCapture || !makeExporterFactory)
            throw std::invalid_argument("A window needs every one of its services");
        return *this;
    }
};

}  // namespace tavrin

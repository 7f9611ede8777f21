#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

#include "bridge/ScreenshotCapture.hpp"
#include "bridge/SharedCommandActions.hpp"

namespace tavrin {

// What a main window needs of the application, handed to it when it is made: the commands it
// shares with the menu bar (settings, other windows, opening gems and bookmarks) and the
// capture behind its own screenshot tool.
struct WindowServices {
    std::shared_ptr<const SharedCommandActions> commands;
    std::function<std::unique_ptr<ScreenshotCapture>()> makeScreenshotCapture;

    // Throws std::invalid_argument when a service is missing: such a window can't be built.
    const WindowServices& required() const {
        if (!commands || !makeScreenshotCapture)
            throw std::invalid_argument("A window needs every one of its services");
        return *this;
    }
};

}  // namespace tavrin

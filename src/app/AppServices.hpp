#pragma once

#include <memory>

#include "bridge/SharedCommandActions.hpp"
#include "ui/FooterActionsView.hpp"
#include "windows/views/WindowServices.hpp"

namespace tavrin {

// The services the application builds once at launch and hands to every surface it makes: the
// shared commands, what a main window needs, and what the menu-bar footer takes from the
// presentation (pin state, new window, settings, quitting). A surface is made with them or
// not at all.
struct AppServices {
    std::shared_ptr<const SharedCommandActions> commands;
    WindowServices window;
    // Everything but the screenshot tool, which belongs to each menu-bar content.
    FooterActionsView::Environment menuBarFooter;
};

}  // namespace tavrin

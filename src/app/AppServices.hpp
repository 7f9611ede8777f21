#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/views/MenuBarPresentation.hpp"
#include "bridge/SharedCommandActions.hpp"
#include "storage/ProfileManager.hpp"
#include "ui/FooterActionsView.hpp"
#include "windows/views/WindowServices.hpp"

namespace tavrin {

// The services the application builds once at launch and hands to every surface it makes: the
// shared commands, what a main window needs, and what the menu-bar content takes from the
// presentation (palette, closing, pin state, new window, settings, quitting), and what deleting a profile
// takes down. A surface is made with them or not at all.
struct AppServices {
    std::shared_ptr<const SharedCommandActions> commands;
    WindowServices window;
    // Everything but the screenshot tool, which belongs to each menu-bar content.
    FooterActionsView::Environment menuBarFooter;
    // The popover or floating window the menu-bar content is shown in.
    MenuBarPresentation menuBarPresentation;
    // What deleting a profile takes down beside its record: its windows and its website data.
    ProfileManager::DeletionServices profileDeletion;
    // Tells the user that a request of theirs failed, with the reason, in an alert over the
    // window in front (for windows without notices of their own, such as Settings).
    std::function<void(const std::string& message, const std::string& reason)> reportFailure;
};

}  // namespace tavrin

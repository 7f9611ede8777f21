/*
 * Builds the content of a window opened for a workspace. It is a vertical box holding one
 * WindowContentView, which is handed the workspace and an AppSetup made here on that profile's own
 * database. openWindow creates such a launcher and passes it to ProfileBoundWindow::open, which
 * shows it in a window bound to the same profile.
 */
#include "app/WorkspaceLauncher.hpp"

#include "core/AppConstants.hpp"
#include "storage/AppSetup.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "windows/views/ProfileBoundWindow.hpp"
#include "windows/views/WindowContentView.hpp"

namespace tavrin {

WorkspaceLauncher::WorkspaceLauncher(const WindowServices& services, Workspace workspace, std::string profileId)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      workspace_(std::move(workspace)),
      profileId_(std::move(profileId)),
      // The window's own profile, never the active one: its first gem sync reads that
      // profile's pages.
      appSetup_(std::make_shared<AppSetup>(DatabaseManager::forProfile(*services.required().profiles, profileId_))) {
    // The launcher is never laid out smaller than a main window's minimum size, however few
    // addresses the workspace has.
    set_size_request(mainWindowMinWidth, mainWindowMinHeight);
    content_ = Gtk::make_managed<WindowContentView>(services, appSetup_, profileId_, workspace_);
    content_->set_hexpand(true);
    // The content fills the box in both directions, so the panels grow with the window.
    content_->set_vexpand(true);
    append(*content_);
}

ProfileBoundWindow* WorkspaceLauncher::openWindow(const WindowServices& services, const Workspace& workspace,
                                                  const std::string& profileId, const std::string& title,
                                                  Gtk::Window* origin) {
    auto* launcher = Gtk::make_managed<WorkspaceLauncher>(services, workspace, profileId);
    return ProfileBoundWindow::open(*services.profiles, profileId, title, *launcher, origin);
}

}  // namespace tavrin

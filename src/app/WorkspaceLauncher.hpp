#pragma once

#include <memory>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include "storage/Workspace.hpp"
#include "windows/views/WindowServices.hpp"

namespace tavrin {

class AppSetup;
class ProfileBoundWindow;
class WindowContentView;

// The content of every window opened for a workspace: the workspace's addresses as the
// window's panels, in the pages and database of one profile. Each launcher has its own
// AppSetup on that profile's database, so gems read through one profile's website data are
// stored only in that profile's gem table.
class WorkspaceLauncher : public Gtk::Box {
public:
    WorkspaceLauncher(const WindowServices& services, Workspace workspace, std::string profileId);

    const Workspace& workspace() const { return workspace_; }
    const std::string& profileId() const { return profileId_; }
    const std::shared_ptr<AppSetup>& appSetup() const { return appSetup_; }
    WindowContentView& content() { return *content_; }

    // Opens a new window of the profile on the workspace, titled `title` (and the profile's
    // name for a profile other than the default one), centred over `origin` or on the screen.
    static ProfileBoundWindow* openWindow(const WindowServices& services, const Workspace& workspace,
                                          const std::string& profileId, const std::string& title,
                                          Gtk::Window* origin = nullptr);

private:
    Workspace workspace_;
    std::string profileId_;
    std::shared_ptr<AppSetup> appSetup_;
    WindowContentView* content_ = nullptr;
};

}  // namespace tavrin

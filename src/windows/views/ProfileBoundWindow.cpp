#include "windows/views/ProfileBoundWindow.hpp"

#include <vector>

#include <giomm/application.h>
#include <gtkmm/application.h>

#include "core/AppConstants.hpp"
#include "core/MainQueue.hpp"
#include "storage/ProfileManager.hpp"
#include "ui/SecondaryWindowPlacement.hpp"

namespace tavrin {

ProfileBoundWindow::ProfileBoundWindow(std::string profileId) : profileId_(std::move(profileId)) {
    set_resizable(true);
    set_deletable(true);
    // Closing hides the window and then frees it; a plain hide (a screenshot steps the window
    // aside) keeps it, with everything it shows, for the next show. (Not hide-on-close: GTK's
    // own handler would then take the request before this one hears of it.)
    signal_close_request().connect(
        [this]() {
            closing_ = true;
            return false;
        },
        true);  // after the handlers that may keep the window open
    signal_show().connect([this]() { closing_ = false; });
    signal_hide().connect([this]() {
        if (!closing_) return;
        // Closed: let go of the window and everything it shows once this event is over.
        MainQueue::async([this]() { delete this; });
    });
}

ProfileBoundWindow::~ProfileBoundWindow() = default;

std::string ProfileBoundWindow::windowTitle(const ProfileManager& profiles, const std::string& title,
                                            const std::string& profileId) {
    auto record = profiles.profile(profileId);
    if (!record || record->isDefault) return title;
    return title + " \u2014 " + record->name;
}

ProfileBoundWindow* ProfileBoundWindow::open(const ProfileManager& profiles, const std::string& profileId,
                                             const std::string& title, Gtk::Widget& content,
                                             Gtk::Window* origin) {
    auto* window = new ProfileBoundWindow(profileId);
    if (auto app = std::dynamic_pointer_cast<Gtk::Application>(Gio::Application::get_default())) {
        app->add_window(*window);
    }
    window->set_child(content);
    window->set_title(windowTitle(profiles, title, profileId));
    window->set_default_size(contentWidth, contentHeight);
    window->set_size_request(mainWindowMinWidth, mainWindowMinHeight);
    SecondaryWindowPlacement::centreOver(*window, origin);
    window->present();
    return window;
}

void ProfileBoundWindow::closeWindows(const std::string& profileId) {
    std::vector<ProfileBoundWindow*> matching;
    for (auto* toplevel : Gtk::Window::list_toplevels()) {
        auto* window = dynamic_cast<ProfileBoundWindow*>(toplevel);
        if (window && window->profileId() == profileId && window->get_visible()) matching.push_back(window);
    }
    for (auto* window : matching) window->close();
}

}  // namespace tavrin

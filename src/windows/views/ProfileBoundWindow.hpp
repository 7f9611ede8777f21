#pragma once

#include <string>

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

namespace tavrin {

class ProfileManager;

// A window that shows the pages of one profile, fixed for its life, so that deleting the
// profile can close it. The program opens these itself (new windows, workspaces, bookmarks,
// gems, other profiles); they delete themselves once closed, never when merely hidden.
class ProfileBoundWindow : public Gtk::Window {
public:
    static constexpr int contentWidth = 1024;
    static constexpr int contentHeight = 768;

    explicit ProfileBoundWindow(std::string profileId);
    ~ProfileBoundWindow() override;

    const std::string& profileId() const { return profileId_; }

    // Makes and shows a window the way every creator does: `content` (managed) inside, the
    // title followed by " — " and the profile's name for a profile other than the default
    // one, 1024 by 768, never smaller than the main window minimum, in front and focused,
    // centred over `origin` (the window it was opened from), or on the screen without one.
    static ProfileBoundWindow* open(const ProfileManager& profiles, const std::string& profileId, const std::string& title,
                                    Gtk::Widget& content, Gtk::Window* origin = nullptr);
    // The title of a window of `profileId`.
    static std::string windowTitle(const ProfileManager& profiles, const std::string& title, const std::string& profileId);
    // Closes every open window of the profile; other windows are left alone.
    static void closeWindows(const std::string& profileId);

private:
    std::string profileId_;
    bool closing_ = false;
};

}  // namespace tavrin

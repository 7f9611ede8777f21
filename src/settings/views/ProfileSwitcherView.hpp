#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <sigc++/connection.h>

#include "settings/views/ProfileConfirmationDialog.hpp"

namespace tavrin {

class ProfileManager;

// The footers' profile menu: the active profile, the other profiles and "Manage Profiles...".
// Choosing another profile asks first and then hands its identifier to `onSwitchProfile`;
// the choice goes to the host, not to the ProfileManager.
class ProfileSwitcherView : public Gtk::MenuButton {
public:
    // The label shows at most this many characters of the active profile's name.
    static constexpr int maxNameChars = 20;

    ProfileSwitcherView(ProfileManager& profileManager, std::function<void(const std::string&)> onSwitchProfile,
                        std::function<void()> showSettings);
    ~ProfileSwitcherView() override;

    // What choosing a profile does: nothing for the active one, else the confirmation.
    void choose(const std::string& profileId);
    // "Manage Profiles...": the settings window on its Profiles tab.
    void manageProfiles();
    // The "Switch Profile" confirmation while it is up, or nullptr.
    ProfileConfirmationDialog* alert() const { return alert_.get(); }

private:
    void rebuild();
    void confirmSwitch(const std::string& profileId, const std::string& name);

    ProfileManager& profileManager_;
    std::function<void(const std::string&)> onSwitchProfile_;
    std::function<void()> showSettings_;
    Gtk::Popover popover_;
    Gtk::Box list_{Gtk::Orientation::VERTICAL, 2};
    std::unique_ptr<ProfileConfirmationDialog> alert_;
    sigc::connection profilesChanged_;
    sigc::connection activeChanged_;
};

}  // namespace tavrin

#pragma once

#include "settings/views/ProfileFormView.hpp"
#include "storage/ProfileRecord.hpp"

namespace tavrin {

class ProfileManager;

// The "Edit Profile" sheet: opens on the profile's name and icon; "Save" stores the new ones
// and keeps the profile's place, identifier and default flag.
class ProfileEditView : public ProfileFormView {
public:
    ProfileEditView(Gtk::Window* parent, ProfileManager& profileManager, ProfileRecord profile,
                    std::function<void()> onDismiss);
};

}  // namespace tavrin

#pragma once

#include "settings/views/ProfileFormView.hpp"

namespace tavrin {

class ProfileManager;

// The "New Profile" sheet: a name and an icon, then "Create" adds the profile at the end of
// the list without making it active.
class ProfileCreateView : public ProfileFormView {
public:
    ProfileCreateView(Gtk::Window* parent, ProfileManager& profileManager, std::function<void()> onDismiss);
};

}  // namespace tavrin

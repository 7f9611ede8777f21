/*
 * Builds a create-mode sheet by giving ProfileFormView a view model constructed from the profile
 * manager alone.
 */
#include "settings/views/ProfileCreateView.hpp"

namespace tavrin {

ProfileCreateView::ProfileCreateView(Gtk::Window* parent, ProfileManager& profileManager,
                                     std::function<void()> onDismiss)
    : ProfileFormView(parent, std::make_unique<ProfileFormViewModel>(profileManager), std::move(onDismiss)) {}

}  // namespace tavrin

/*
 * Builds an edit-mode sheet: ProfileFormView gets a view model constructed from the manager and
 * the profile record, which is moved in.
 */
#include "settings/views/ProfileEditView.hpp"

namespace tavrin {

ProfileEditView::ProfileEditView(Gtk::Window* parent, ProfileManager& profileManager, ProfileRecord profile,
                                 std::function<void()> onDismiss)
    : ProfileFormView(parent, std::make_unique<ProfileFormViewModel>(profileManager, std::move(profile)),
                      std::move(onDismiss)) {}

}  // namespace tavrin

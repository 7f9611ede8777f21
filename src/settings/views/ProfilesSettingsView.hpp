#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/listboxrow.h>
#include <sigc++/connection.h>

#include "settings/views/ProfileConfirmationDialog.hpp"
#include "settings/views/ProfileFormView.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/ProfileRecord.hpp"

namespace tavrin {


// The Profiles pane: every profile with its icon, the "Default" badge and the active profile's
// check mark; a click on a row asks to switch to it, the pencil and the trash of a non-default
// row edit it and ask to delete it, and "New Profile" opens the create sheet. It keeps no
// profile data: it redraws from the ProfileManager, and each change is one call into it. It
// also tells the user when a deleted profile's web session could not be removed.
class ProfilesSettingsView : public Gtk::Box {
public:
    ProfilesSettingsView(ProfileManager& profileManager, ProfileManager::DeletionServices deletion);
    ~ProfilesSettingsView() override;

    // What the rows and buttons do.
    void selectProfile(const std::string& profileId);
    void editProfile(const std::string& profileId);
    void askToDeleteProfile(const std::string& profileId);
    void showCreateSheet();

    // The sheet or alert on screen, or nullptr.
    ProfileFormView* sheet() const { return sheet_.get(); }
    ProfileConfirmationDialog* alert() const { return alert_.get(); }
    Gtk::ListBox& list() { return list_; }
    // The notice about a web session that could not be removed, shown while one waits.
    const Gtk::Label& removalNotice() const { return removalNotice_; }

private:
    void rebuild();
    void refreshRemovalNotice();
    Gtk::Widget* makeRow(const ProfileRecord& profile, bool isActive);
    static Gtk::ListBoxRow* rowOf(Gtk::Widget& content, const std::string& name);
    Gtk::Window* parentWindow();
    void presentSheet(std::unique_ptr<ProfileFormView> sheet);
    void presentAlert(std::unique_ptr<ProfileConfirmationDialog> alert);

    ProfileManager& profileManager_;
    ProfileManager::DeletionServices deletion_;
    Gtk::Label removalNotice_;
    Gtk::ListBox list_;
    std::unique_ptr<ProfileFormView> sheet_;
    std::unique_ptr<ProfileConfirmationDialog> alert_;
    sigc::connection profilesChanged_;
    sigc::connection activeChanged_;
    sigc::connection pendingChanged_;
};

}  // namespace tavrin

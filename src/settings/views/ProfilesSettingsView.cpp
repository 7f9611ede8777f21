/*
 * A vertical pane made of a header, a removal notice and a scrolled ListBox, with one row per
 * profile and a final "New Profile" row. Rows are rebuilt from the ProfileManager when its
 * profiles or its active id change, and the notice is refreshed when its pending removals change.
 * Row buttons lead to `selectProfile`, `editProfile`, `askToDeleteProfile` and `showCreateSheet`.
 * Switching and deleting raise a ProfileConfirmationDialog held in `alert_`; editing and creating
 * raise a form sheet held in `sheet_`. Each slot holds at most one window and releases the old one
 * before it takes the new one.
 */
#include "settings/views/ProfilesSettingsView.hpp"

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/listboxrow.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/window.h>

#include "ui/SymbolIcons.hpp"
#include "platform/windows/WindowRelease.hpp"
#include "settings/ProfileAlertTexts.hpp"
#include "ui/AccessibleLabel.hpp"
#include "settings/views/ProfileCreateView.hpp"
#include "settings/views/ProfileEditView.hpp"
#include "storage/ProfileManager.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {

namespace {

// The class names here are the ones added further down; the colours come from the theme's named
// colours.
constexpr const char* paneStyles = R"css(
.tavrin-profiles-header {
  padding: 20px 24px;
}
.tavrin-profile-badge {
  padding: 2px 6px;
  border-radius: 4px;
  background-color: alpha(currentColor, 0.1);
}
button.tavrin-profile-select {
  padding: 0;
}
.tavrin-profile-accent {
  color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7);
}
.tavrin-profile-active {
  color: @success_color;
}
button.tavrin-profile-delete {
  color: @error_color;
}
.tavrin-profile-notice {
  padding: 8px 24px;
  color: @warning_color;
}
)css";

}  // namespace

ProfilesSettingsView::ProfilesSettingsView(ProfileManager& profileManager, ProfileManager::DeletionServices deletion)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), profileManager_(profileManager), deletion_(std::move(deletion)) {
    installStyleSheet(paneStyles);
    add_css_class("tavrin-profiles-pane");

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    header->add_css_class("tavrin-profiles-header");
    auto* title = Gtk::make_managed<Gtk::Label>("Profiles");
    title->add_css_class("title-2");
    title->set_halign(Gtk::Align::START);
    auto* subtitle = Gtk::make_managed<Gtk::Label>("Manage separate sessions with isolated data and web cookies");
    subtitle->add_css_class("dim-label");
    subtitle->set_halign(Gtk::Align::START);
    subtitle->set_wrap(true);
    header->append(*title);
    header->append(*subtitle);
    append(*header);
    append(*Gtk::make_managed<Gtk::Separator>());

    // Appended above the list. It stays hidden until `refreshRemovalNotice` finds a pending
    // removal.
    removalNotice_.add_css_class("tavrin-profile-notice");
    removalNotice_.set_wrap(true);
    removalNotice_.set_xalign(0);
    append(removalNotice_);

    // Clicking a row selects nothing; the buttons inside the rows do the work.
    list_.set_selection_mode(Gtk::SelectionMode::NONE);
    setAccessibleLabel(list_, "Profiles");
    list_.add_css_class("rich-list");
    list_.set_show_separators(true);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // The list never scrolls sideways and scrolls vertically only when it is taller than the pane.
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_vexpand(true);
    scroller->set_child(list_);
    append(*scroller);

    // Profile or active-id changes rebuild every row; pending-removal changes touch only the
    // notice.
    profilesChanged_ = profileManager_.signalProfilesChanged().connect([this]() { rebuild(); });
    activeChanged_ = profileManager_.signalActiveProfileIdChanged().connect([this]() { rebuild(); });
    pendingChanged_ = profileManager_.signalPendingRemovalsChanged().connect([this]() { refreshRemovalNotice(); });
    // The first fill, so the list and the notice are right before any signal fires.
    rebuild();
    refreshRemovalNotice();
}

ProfilesSettingsView::~ProfilesSettingsView() {
    // The signals are cut before the windows are released, so no rebuild runs while the pane is
    // being torn down.
    profilesChanged_.disconnect();
    activeChanged_.disconnect();
    pendingChanged_.disconnect();
    // A sheet or alert open when the pane goes is dropped without saving.
    WindowRelease::release(std::move(sheet_));
    WindowRelease::release(std::move(alert_));
}

void ProfilesSettingsView::rebuild() {
    while (auto* row = list_.get_row_at_index(0)) list_.remove(*row);
    // Read once; each row compares its own id against this value.
    const std::string activeId = profileManager_.activeProfileId();
    for (const auto& profile : profileManager_.profiles()) {
        list_.append(*makeRow(profile, profile.id == activeId));
    }

    auto* label = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    // The same size (24) and width request (28) as the profile icons, so "New Profile" lines up
    // with the names above it.
    auto* plus = SymbolIcons::image("plus.circle.fill", 24);
    plus->add_css_class("tavrin-profile-accent");
    plus->set_size_request(28, -1);
    auto* text = Gtk::make_managed<Gtk::Label>("New Profile");
    text->add_css_class("tavrin-profile-accent");
    label->append(*plus);
    label->append(*text);
    auto* newProfile = Gtk::make_managed<Gtk::Button>();
    newProfile->set_child(*label);
    newProfile->set_has_frame(false);
    newProfile->set_halign(Gtk::Align::START);
    setAccessibleLabel(*newProfile, "New Profile");
    newProfile->signal_clicked().connect([this]() { showCreateSheet(); });
    // Always the last row, after every profile.
    list_.append(*rowOf(*newProfile, "New Profile"));
}

Gtk::Widget* ProfilesSettingsView::makeRow(const ProfileRecord& profile, bool isActive) {
    // Copied so each button's lambda owns its id after the record is gone.
    const std::string id = profile.id;
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    line->set_margin_top(4);
    line->set_margin_bottom(4);

    // The icon, the name and the space after them are one flat button: a click anywhere on
    // the row but the pencil and the trash asks to switch.
    auto* face = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    auto* icon = SymbolIcons::image(profile.iconName, 24);
    icon->add_css_class("tavrin-profile-accent");
    icon->set_size_request(28, -1);
    face->append(*icon);
    auto* name = Gtk::make_managed<Gtk::Label>(profile.name);
    name->add_css_class("heading");
    name->set_ellipsize(Pango::EllipsizeMode::END);
    face->append(*name);
    // Only the default profile gets the "Default" badge.
    if (profile.isDefault) {
        auto* badge = Gtk::make_managed<Gtk::Label>("Default");
        badge->add_css_class("caption");
        badge->add_css_class("tavrin-profile-badge");
        face->append(*badge);
    }
    // Only the active profile shows the check mark.
    if (isActive) {
        auto* check = SymbolIcons::image("checkmark.circle.fill");
        check->add_css_class("tavrin-profile-active");
        face->append(*check);
    }
    auto* select = Gtk::make_managed<Gtk::Button>();
    select->set_child(*face);
    select->set_has_frame(false);
    // Filling the free width makes the whole row clickable and pushes the pencil and the trash to
    // the end.
    select->set_hexpand(true);
    select->add_css_class("tavrin-profile-select");
    // Screen readers read the active profile as the chosen one (the check mark is a picture
    // they skip).
    setAccessibleLabel(*select, profile.name);
    markChoice(*select, isActive);
    select->signal_clicked().connect([this, id]() { selectProfile(id); });
    line->append(*select);

    // The default profile gets no pencil or trash. `editProfile` and `askToDeleteProfile` also
    // refuse it on their own.
    if (!profile.isDefault) {
        auto* edit = Gtk::make_managed<Gtk::Button>();
        edit->set_child(*SymbolIcons::image("pencil"));
        edit->set_has_frame(false);
        edit->set_valign(Gtk::Align::CENTER);
        edit->set_tooltip_text("Edit profile");
        setAccessibleLabel(*edit, "Edit profile");
        edit->signal_clicked().connect([this, id]() { editProfile(id); });
        line->append(*edit);
        auto* remove = Gtk::make_managed<Gtk::Button>();
        remove->set_child(*SymbolIcons::image("trash"));
        remove->set_has_frame(false);
        remove->set_valign(Gtk::Align::CENTER);
        remove->add_css_class("tavrin-profile-delete");
        remove->set_tooltip_text("Delete profile");
        setAccessibleLabel(*remove, "Delete profile");
        remove->signal_clicked().connect([this, id]() { askToDeleteProfile(id); });
        line->append(*remove);
    }

    return rowOf(*line, profile.name);
}

// A row is read by what it shows, but the keyboard goes straight to its buttons: the first of
// them is the row's own press (switch, New Profile), so a focusable row would be a second stop
// that says the same and does nothing.
Gtk::ListBoxRow* ProfilesSettingsView::rowOf(Gtk::Widget& content, const std::string& name) {
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    // Neither activatable nor focusable, so Tab goes straight to the row's buttons.
    row->set_activatable(false);
    row->set_focusable(false);
    setAccessibleLabel(*row, name);
    row->set_child(content);
    return row;
}

void ProfilesSettingsView::refreshRemovalNotice() {
    // Only the last pending entry is named. With two pending removals, the notice names the second
    // one.
    const auto pending = profileManager_.pendingWebsiteDataRemovals();
    // Hidden when nothing waits, so the notice takes no space.
    removalNotice_.set_visible(!pending.empty());
    if (!pending.empty()) removalNotice_.set_text(ProfileAlertTexts::websiteDataRemovalFailed(pending.back().name));
}

// nullptr while the pane is not inside a window.
Gtk::Window* ProfilesSettingsView::parentWindow() { return dynamic_cast<Gtk::Window*>(get_root()); }

void ProfilesSettingsView::presentSheet(std::unique_ptr<ProfileFormView> sheet) {
    // Releases the current sheet before taking the new one, so two sheets are never held.
    WindowRelease::release(std::move(sheet_));
    sheet_ = std::move(sheet);
    sheet_->present();
}

void ProfilesSettingsView::presentAlert(std::unique_ptr<ProfileConfirmationDialog> alert) {
    // Same rule for alerts: any earlier confirmation is released first.
    WindowRelease::release(std::move(alert_));
    alert_ = std::move(alert);
    ProfileConfirmationDialog::presentHeld(alert_);
}

void ProfilesSettingsView::selectProfile(const std::string& profileId) {
    // Switching to the active profile, or to an id the manager does not know, raises no dialog.
    if (profileId == profileManager_.activeProfileId()) return;
    auto profile = profileManager_.profile(profileId);
    if (!profile) return;
    // The confirm action captures the manager and a copy of the id, not `this`.
    auto& manager = profileManager_;
    const std::string id = profile->id;
    presentAlert(std::make_unique<ProfileConfirmationDialog>(
        parentWindow(), ProfileAlertTexts::switchTitle, ProfileAlertTexts::switchMessage(profile->name), "Switch",
        ProfileConfirmationDialog::Role::normal, [&manager, id]() { manager.switchProfile(id); }));
}

void ProfilesSettingsView::editProfile(const std::string& profileId) {
    auto profile = profileManager_.profile(profileId);
    // A missing or default profile cannot be edited.
    if (!profile || profile->isDefault) return;
    // When the sheet finishes, it clears `sheet_` through this pane.
    presentSheet(std::make_unique<ProfileEditView>(parentWindow(), profileManager_, *profile,
                                                   [this]() { WindowRelease::release(std::move(sheet_)); }));
}

void ProfilesSettingsView::askToDeleteProfile(const std::string& profileId) {
    auto profile = profileManager_.profile(profileId);
    // A missing or default profile is never offered for deletion.
    if (!profile || profile->isDefault) return;
    auto& manager = profileManager_;
    const std::string id = profile->id;
    // The confirm action takes a copy of `deletion_` as it is when the dialog opens, and uses the
    // destructive role.
    presentAlert(std::make_unique<ProfileConfirmationDialog>(
        parentWindow(), ProfileAlertTexts::deleteTitle, ProfileAlertTexts::deleteMessage(profile->name), "Delete",
        ProfileConfirmationDialog::Role::destructive,
        [&manager, id, deletion = deletion_]() { manager.deleteProfile(id, deletion); }));
}

void ProfilesSettingsView::showCreateSheet() {
    // Finishing the create sheet releases it the same way the edit sheet is released.
    presentSheet(std::make_unique<ProfileCreateView>(parentWindow(), profileManager_,
                                                     [this]() { WindowRelease::release(std::move(sheet_)); }));
}

}  // namespace tavrin

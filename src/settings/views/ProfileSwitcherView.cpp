/*
 * A menu button whose face shows the active profile's symbol and name, and whose popover lists
 * every profile followed by a separator and "Manage Profiles...". Both the face and the list are
 * rebuilt from the ProfileManager whenever its profiles or its active profile change. A profile
 * row closes the popover and goes through `choose`, which ignores the active profile and unknown
 * identifiers and otherwise opens a confirmation dialog. Confirming hands the identifier to
 * `onSwitchProfile_`. `alert_` holds at most one dialog: a new one releases the old one first.
 */
#include "settings/views/ProfileSwitcherView.hpp"

#include "settings/SettingsTab.hpp"

#include <gdkmm/display.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "ui/SymbolIcons.hpp"
#include "platform/windows/WindowRelease.hpp"
#include "settings/ProfileAlertTexts.hpp"
#include "ui/AccessibleLabel.hpp"
#include "storage/ProfileManager.hpp"
#include "core/UserDefaults.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {

namespace {

// The label: the profile's symbol and name in the caption font on a faint rounded background.
constexpr const char* switcherStyles = R"css(
menubutton.tavrin-profile-switcher > button {
  min-width: 0;
  min-height: 0;
  padding: 3px 6px;
  border-radius: 6px;
  background-color: alpha(currentColor, 0.08);
}
)css";

}  // namespace

ProfileSwitcherView::ProfileSwitcherView(ProfileManager& profileManager,
                                         std::function<void(const std::string&)> onSwitchProfile,
                                         std::function<void()> showSettings)
    : profileManager_(profileManager),
      onSwitchProfile_(std::move(onSwitchProfile)),
      showSettings_(std::move(showSettings)) {
    installStyleSheet(switcherStyles);
    // The style sheet's selector matches `menubutton.tavrin-profile-switcher > button`, so the
    // rules apply only once this class is on the button.
    add_css_class("tavrin-profile-switcher");
    set_has_frame(false);
    set_valign(Gtk::Align::CENTER);
    set_tooltip_text("Switch Profile");
    setAccessibleLabel(*this, "Switch Profile");
    list_.set_margin(6);
    // Read by its words, not by the toolkit's class name.
    setAccessibleLabel(popover_, "Profiles");
    popover_.set_child(list_);
    set_popover(popover_);
    // Both signals redraw everything. The connections are kept so the destructor can cut them; a
    // signal that came after destruction would otherwise call `rebuild` on a dead view.
    profilesChanged_ = profileManager_.signalProfilesChanged().connect([this]() { rebuild(); });
    activeChanged_ = profileManager_.signalActiveProfileIdChanged().connect([this]() { rebuild(); });
    // The first build, so the face and the list exist before any signal arrives.
    rebuild();
}

ProfileSwitcherView::~ProfileSwitcherView() {
    // The open confirmation goes first. Its action holds a copy of `onSwitchProfile_`, not `this`.
    WindowRelease::release(std::move(alert_));
    profilesChanged_.disconnect();
    activeChanged_.disconnect();
}

void ProfileSwitcherView::rebuild() {
    const auto active = profileManager_.activeProfile();
    auto* face = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    face->append(*SymbolIcons::image(active.iconName));
    // The whole name while the bar has room for it; cut short with an ellipsis only when not.
    auto* name = Gtk::make_managed<Gtk::Label>(active.name);
    name->add_css_class("caption");
    name->set_single_line_mode(true);
    name->set_ellipsize(Pango::EllipsizeMode::END);
    name->set_max_width_chars(maxNameChars);
    face->append(*name);
    // Replaces the face from the previous rebuild.
    set_child(*face);

    while (auto* child = list_.get_first_child()) list_.remove(*child);
    for (const auto& profile : profileManager_.profiles()) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        row->append(*SymbolIcons::image(profile.iconName));
        auto* label = Gtk::make_managed<Gtk::Label>(profile.name);
        label->set_hexpand(true);
        label->set_halign(Gtk::Align::START);
        row->append(*label);
        // Only the row whose id equals the active one gets the check mark.
        if (profile.id == active.id) row->append(*SymbolIcons::image("checkmark"));
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->set_has_frame(false);
        button->set_child(*row);
        setAccessibleLabel(*button, profile.name);
        // The active profile is the chosen one; its check mark is a picture screen readers skip.
        markChoice(*button, profile.id == active.id);
        // The lambda keeps its own copy of the id, because the loop's element does not outlive
        // this rebuild.
        const std::string id = profile.id;
        button->signal_clicked().connect([this, id]() {
            // Closes the popover before the confirmation dialog opens.
            popover_.popdown();
            choose(id);
        });
        list_.append(*button);
    }
    list_.append(*Gtk::make_managed<Gtk::Separator>());
    auto* manage = Gtk::make_managed<Gtk::Button>("Manage Profiles...");
    manage->set_has_frame(false);
    manage->signal_clicked().connect([this]() {
        popover_.popdown();
        manageProfiles();
    });
    list_.append(*manage);
}

void ProfileSwitcherView::choose(const std::string& profileId) {
    // Choosing the active profile does nothing and shows no dialog.
    if (profileId == profileManager_.activeProfileId()) return;
    auto profile = profileManager_.profile(profileId);
    // An id the manager no longer knows is dropped without a dialog.
    if (!profile) return;
    confirmSwitch(profileId, profile->name);
}

void ProfileSwitcherView::confirmSwitch(const std::string& profileId, const std::string& name) {
    // Releases any earlier confirmation, so only one is ever held.
    WindowRelease::release(std::move(alert_));
    // The dialog captures a copy of the callback and the id, not `this`.
    auto action = onSwitchProfile_;
    alert_ = std::make_unique<ProfileConfirmationDialog>(
        dynamic_cast<Gtk::Window*>(get_root()), ProfileAlertTexts::switchTitle, ProfileAlertTexts::switchMessage(name),
        "Switch", ProfileConfirmationDialog::Role::normal, [action, profileId]() {
            // An empty callback means confirming only closes the dialog.
            if (action) action(profileId);
        });
    ProfileConfirmationDialog::presentHeld(alert_);
}

void ProfileSwitcherView::manageProfiles() {
    // The Profiles tab is stored even when `showSettings_` is empty.
    storeSettingsTab(UserDefaults::standard(), SettingsTab::profiles);
    if (showSettings_) showSettings_();
}

}  // namespace tavrin

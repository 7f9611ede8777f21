#pragma once

#include <array>
#include <string>
#include <string_view>

#include <sigc++/signal.h>

#include "storage/ProfileRecord.hpp"

namespace tavrin {

class ProfileManager;

// The state and rules shared by the sheets that create and edit a profile: the name typed,
// the icon chosen among twenty, when the confirm button is enabled, and the one ProfileManager
// call that confirming makes. Neither sheet switches the active profile. Main thread only.
class ProfileFormViewModel {
public:
    enum class Mode { create, edit };

    static constexpr std::string_view initialIcon = "person.fill";
    // The symbols offered, in grid order: five to a row, four rows.
    static constexpr std::array<std::string_view, 20> iconOptions = {
        "person.fill", "briefcase.fill",     "house.fill",  "star.fill",       "gamecontroller.fill",
        "book.fill",   "graduationcap.fill", "hammer.fill", "paintbrush.fill", "leaf.fill",
        "globe",       "lock.fill",          "heart.fill",  "bolt.fill",       "flask.fill",
        "cpu",         "music.note",         "camera.fill", "airplane",        "cart.fill"};

    // A profile symbol's name in words ("Briefcase" for "briefcase.fill"), as its tooltip and a
    // screen reader say it; a symbol not offered is called by its first word ("star").
    static std::string iconTitle(std::string_view symbol);

    // An empty name with the first icon.
    explicit ProfileFormViewModel(ProfileManager& profileManager);
    // The profile's name and icon, to be changed.
    ProfileFormViewModel(ProfileManager& profileManager, ProfileRecord profile);

    Mode mode() const { return mode_; }
    std::string title() const;
    std::string confirmLabel() const;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& selectedIcon() const { return selectedIcon_; }
    void selectIcon(std::string iconName);

    // False while the name is empty once blanks and line breaks are cut from both ends.
    bool canConfirm() const;
    // Creates the profile or saves the edited one, with the name exactly as typed. Does
    // nothing and answers false while confirming is not allowed; answers false with
    // errorText() set when the change could not be saved.
    bool confirm();
    // "Could not save settings: <reason>" after a confirm that could not be saved, else empty.
    const std::string& errorText() const { return errorText_; }

    // Fires after the name or the icon changed.
    sigc::signal<void()>& signalChanged() { return changed_; }

    // Whether `text` holds anything but white space and line breaks.
    static bool hasVisibleText(std::string_view text);

private:
    ProfileManager& profileManager_;
    Mode mode_;
    ProfileRecord profile_;
    std::string name_;
    std::string selectedIcon_;
    std::string errorText_;
    sigc::signal<void()> changed_;
};

}  // namespace tavrin

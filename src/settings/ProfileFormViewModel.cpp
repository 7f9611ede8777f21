/*
 * Holds the draft name and icon of one profile sheet and turns a confirm into a single
 * ProfileManager call: createProfile in create mode, or updateProfile on a copy of the original
 * record in edit mode. The setters emit changed_ only on a real change. confirm stores the save
 * error text and emits changed_ whether or not the save worked.
 */
#include "settings/ProfileFormViewModel.hpp"

#include <utility>

#include <glib.h>

#include "storage/ProfileManager.hpp"

namespace tavrin {

ProfileFormViewModel::ProfileFormViewModel(ProfileManager& profileManager)
    : profileManager_(profileManager), mode_(Mode::create), selectedIcon_(initialIcon) {}

// name_ and selectedIcon_ read profile_ after it has been moved in, which relies on profile_ being
// declared before them.
ProfileFormViewModel::ProfileFormViewModel(ProfileManager& profileManager, ProfileRecord profile)
    : profileManager_(profileManager),
      mode_(Mode::edit),
      profile_(std::move(profile)),
      name_(profile_.name),
      selectedIcon_(profile_.iconName) {}

std::string ProfileFormViewModel::title() const { return mode_ == Mode::create ? "New Profile" : "Edit Profile"; }

std::string ProfileFormViewModel::confirmLabel() const { return mode_ == Mode::create ? "Create" : "Save"; }

void ProfileFormViewModel::setName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    changed_.emit();
}

// Any string is accepted; it is not checked against iconOptions.
void ProfileFormViewModel::selectIcon(std::string iconName) {
    if (iconName == selectedIcon_) return;
    selectedIcon_ = std::move(iconName);
    changed_.emit();
}

// Walks the text one code point at a time with GLib. "  \n" gives false, " a" gives true, and an
// empty string gives false.
bool ProfileFormViewModel::hasVisibleText(std::string_view text) {
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    while (cursor < end) {
        const gunichar c = g_utf8_get_char_validated(cursor, end - cursor);
        // Bytes that are not UTF-8 are not white space either.
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return true;
        // U+0085 counts as blank, along with everything g_unichar_isspace accepts.
        if (!g_unichar_isspace(c) && c != 0x85) return true;
        cursor = g_utf8_next_char(cursor);
    }
    return false;
}

bool ProfileFormViewModel::canConfirm() const { return hasVisibleText(name_); }

bool ProfileFormViewModel::confirm() {
    if (!canConfirm()) return false;
    bool saved = false;
    if (mode_ == Mode::create) {
        saved = profileManager_.createProfile(name_, selectedIcon_);
    } else {
        // Editing a copy leaves profile_ as it was built, and every other field of the record goes
        // to updateProfile unchanged.
        ProfileRecord edited = profile_;
        edited.name = name_;
        edited.iconName = selectedIcon_;
        saved = profileManager_.updateProfile(edited);
    }
    // A successful save clears any earlier error.
    errorText_ = saved ? std::string() : "Could not save settings: " + profileManager_.saveError();
    changed_.emit();
    return saved;
}

std::string ProfileFormViewModel::iconTitle(std::string_view symbol) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, iconOptions.size()> titles = {{
        {"person.fill", "Person"},         {"briefcase.fill", "Briefcase"},
        {"house.fill", "House"},           {"star.fill", "Star"},
        {"gamecontroller.fill", "Game Controller"}, {"book.fill", "Book"},
        {"graduationcap.fill", "Graduation Cap"},  {"hammer.fill", "Hammer"},
        {"paintbrush.fill", "Paintbrush"}, {"leaf.fill", "Leaf"},
        {"globe", "Globe"},                {"lock.fill", "Lock"},
        {"heart.fill", "Heart"},           {"bolt.fill", "Lightning Bolt"},
        {"flask.fill", "Flask"},           {"cpu", "Processor"},
        {"music.note", "Music Note"},      {"camera.fill", "Camera"},
        {"airplane", "Airplane"},          {"cart.fill", "Shopping Cart"},
    }};
    for (const auto& [offered, title] : titles) {
        if (offered == symbol) return std::string(title);
    }
    // A symbol not in the table keeps the text before its first dot, or all of it when there is no
    // dot: "tree.fill" gives "tree" and "cpu2" gives "cpu2".
    return std::string(symbol.substr(0, symbol.find('.')));
}

}  // namespace tavrin

#pragma once

#include <string>

#include <gtkmm/label.h>

namespace tavrin {

// The title of a group of sidebar rows (the window sidebar's sections, the settings window's
// groups of tabs): bold, secondary, shown as given.
class StyledSectionHeader : public Gtk::Label {
public:
    explicit StyledSectionHeader(const std::string& title);
};

}  // namespace tavrin

#pragma once

#include <string>

#include <gtkmm/label.h>

namespace tavrin {

// One key cap of the hot-key step: a modifier name or a key's name on a raised, rounded key.
class KeyboardKeyView : public Gtk::Label {
public:
    explicit KeyboardKeyView(const std::string& label);
};

}  // namespace tavrin

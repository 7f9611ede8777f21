#pragma once

#include <functional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

namespace tavrin {

// The search row of one sidebar section: a magnifier and a borderless field on a faint tinted
// background. Typing hands the text to the owner; Escape in the field asks the owner to close
// the search. Showing it does not take the keyboard focus.
class SidebarSearchField : public Gtk::Box {
public:
    SidebarSearchField(const std::string& placeholder, std::function<void(const std::string&)> onChange,
                       std::function<void()> onExit);

    // Sets the text without reporting it back.
    void setText(const std::string& text);
    Gtk::Entry& entry() { return entry_; }

private:
    Gtk::Entry entry_;
    std::function<void(const std::string&)> onChange_;
    bool settingText_ = false;
};

}  // namespace tavrin

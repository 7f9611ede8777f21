#pragma once

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/label.h>

namespace tavrin {

// The band at the top of a settings pane: a title over a subtitle on the leading side and the
// pane's own controls (none, or a managed widget) pushed to the trailing side.
class SettingsHeaderView : public Gtk::Box {
public:
    SettingsHeaderView(const std::string& title, const std::string& subtitle, Gtk::Widget* actions = nullptr);

    Gtk::Label& titleLabel() { return title_; }
    Gtk::Label& subtitleLabel() { return subtitle_; }

private:
    Gtk::Box text_;
    Gtk::Label title_;
    Gtk::Label subtitle_;
};

}  // namespace tavrin

#pragma once

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/label.h>

namespace tavrin {

// The band at the top of every settings pane: a title over a subtitle on the leading side and
// the pane's own controls (none, a managed widget, or buttons added one by one) pushed to the
// trailing side.
class SettingsHeaderView : public Gtk::Box {
public:
    SettingsHeaderView(const std::string& title, const std::string& subtitle, Gtk::Widget* actions = nullptr);

    // Appends a control at the trailing side.
    void addAction(Gtk::Widget& action);

    Gtk::Label& titleLabel() { return title_; }
    Gtk::Label& subtitleLabel() { return subtitle_; }

private:
    Gtk::Box text_;
    Gtk::Label title_;
    Gtk::Label subtitle_;
    Gtk::Box actions_;
};

}  // namespace tavrin

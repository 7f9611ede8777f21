/*
 * Builds the settings header from two boxes: a vertical one with the title over the subtitle, and
 * a horizontal one for the pane's controls, both centred vertically.
 */
#include "windows/views/SettingsHeaderView.hpp"

#include "ui/StyleSheet.hpp"

namespace tavrin {

SettingsHeaderView::SettingsHeaderView(const std::string& title, const std::string& subtitle, Gtk::Widget* actions)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6),
      text_(Gtk::Orientation::VERTICAL, 6),
      title_(title),
      subtitle_(subtitle),
      actions_(Gtk::Orientation::HORIZONTAL, 4) {
    // Rules for the CSS classes added to the box and the title below.
    installStyleSheet(
        "box.settings-header { padding: 20px 24px; background-color: alpha(currentColor, 0.03); }\n"
        "label.settings-header-title { font-weight: bold; font-size: 1.4em; }");
    add_css_class("settings-header");
    set_hexpand(true);
    title_.add_css_class("settings-header-title");
    title_.set_xalign(0);
    subtitle_.add_css_class("dim-label");
    subtitle_.set_xalign(0);
    subtitle_.set_wrap(true);
    text_.append(title_);
    text_.append(subtitle_);
    // The text box takes all spare width, which pushes the actions box to the trailing edge.
    text_.set_hexpand(true);
    text_.set_valign(Gtk::Align::CENTER);
    append(text_);
    actions_.set_valign(Gtk::Align::CENTER);
    append(actions_);
    // A control given at construction goes through addAction, so it is centred like ones added
    // later.
    if (actions) addAction(*actions);
}

void SettingsHeaderView::addAction(Gtk::Widget& action) {
    action.set_valign(Gtk::Align::CENTER);
    actions_.append(action);
}

}  // namespace tavrin

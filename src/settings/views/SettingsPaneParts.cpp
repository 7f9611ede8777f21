/*
 * Building blocks for settings panes. `makeSymbolButton` makes a flat icon button whose tooltip
 * and accessible label are the same help text. A SettingsRow places a symbol, a title above an
 * optional subtitle, and a box of controls at the end. A SettingsPane stacks a header, a separator
 * and a scrolled column, and `addRow` puts an inset divider between rows that follow one another.
 */
#include "settings/views/SettingsPaneParts.hpp"

#include <gtkmm/separator.h>

#include "ui/SymbolIcons.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {

namespace {

const char* const paneCss = R"(
.settings-row-symbol { color: alpha(currentColor, 0.6); }
.settings-row-title { font-weight: 500; }
.settings-row-subtitle { font-size: 0.9em; }
)";

}  // namespace

Gtk::Button* makeSymbolButton(const std::string& symbol, const std::string& help, std::function<void()> action) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_icon_name(SymbolIcons::iconName(symbol));
    button->add_css_class("flat");
    button->set_tooltip_text(help);
    button->set_valign(Gtk::Align::CENTER);
    setAccessibleLabel(*button, help);
    // With an empty action, the button has no click handler.
    if (action) button->signal_clicked().connect(std::move(action));
    return button;
}

SettingsRow::SettingsRow(const std::string& symbol, const std::string& title, const std::string& subtitle)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, spacing),
      text_(Gtk::Orientation::VERTICAL, 3),
      title_(title),
      controls_(Gtk::Orientation::HORIZONTAL, 8) {
    installStyleSheet(paneCss);
    set_margin_start(inset);
    set_margin_end(inset);
    set_margin_top(14);
    set_margin_bottom(14);
    auto* image = SymbolIcons::image(symbol, 20);
    // A fixed symbol width lines up the titles of stacked rows, whatever the width of each icon.
    image->set_size_request(symbolWidth, -1);
    image->add_css_class("settings-row-symbol");
    image->set_valign(Gtk::Align::CENTER);
    append(*image);
    text_.set_hexpand(true);
    text_.set_valign(Gtk::Align::CENTER);
    title_.set_xalign(0);
    title_.add_css_class("settings-row-title");
    subtitle_.set_xalign(0);
    subtitle_.set_wrap(true);
    subtitle_.add_css_class("dim-label");
    subtitle_.add_css_class("settings-row-subtitle");
    text_.append(title_);
    text_.append(subtitle_);
    // Through `setSubtitle`, so an empty subtitle hides its label instead of leaving a blank line.
    setSubtitle(subtitle);
    append(text_);
    controls_.set_valign(Gtk::Align::CENTER);
    append(controls_);
}

void SettingsRow::setSubtitle(const std::string& subtitle) {
    subtitle_.set_text(subtitle);
    subtitle_.set_visible(!subtitle.empty());
}

void SettingsRow::addControl(Gtk::Widget& control) {
    // Controls are centred vertically, like the symbol and the text.
    control.set_valign(Gtk::Align::CENTER);
    controls_.append(control);
}

SettingsPane::SettingsPane(const std::string& title, const std::string& subtitle)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), header_(title, subtitle), column_(Gtk::Orientation::VERTICAL, 0) {
    set_hexpand(true);
    set_vexpand(true);
    append(header_);
    append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    // GTK stops the keyboard at the scrolled column when nothing in it takes the keyboard (a
    // pane of text, an empty list): a screen reader then says the pane's name there.
    setAccessibleLabel(scroller_, title);
    column_.set_margin_top(8);
    column_.set_margin_bottom(8);
    scroller_.set_child(column_);
    append(scroller_);
}

void SettingsPane::addRow(Gtk::Widget& row) {
    // Counted after the test, so the first row gets no divider and each later row gets one above
    // it. Three rows give two dividers.
    if (rows_++ > 0) {
        auto* divider = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
        // The divider is indented from the start edge only.
        divider->set_margin_start(SettingsRow::dividerInset);
        column_.append(*divider);
    }
    column_.append(row);
}

}  // namespace tavrin

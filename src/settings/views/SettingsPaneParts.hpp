#pragma once

#include <functional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "ui/AccessibleLabel.hpp"
#include "windows/views/SettingsHeaderView.hpp"

namespace tavrin {

// The building blocks every settings pane shares: the header with its title, subtitle and
// action buttons; the rows of symbol, title, second line and trailing controls; dividers that
// start under the row titles; and the pane itself (header, divider, scrolling rows).

// A flat button that shows a symbol alone, with `help` as its tooltip and accessible name.
Gtk::Button* makeSymbolButton(const std::string& symbol, const std::string& help, std::function<void()> action);

class SettingsRow : public Gtk::Box {
public:
    static constexpr int symbolWidth = 28;
    static constexpr int inset = 24;
    static constexpr int spacing = 16;
    // Where a divider between rows starts: under the titles.
    static constexpr int dividerInset = inset + symbolWidth + spacing;

    SettingsRow(const std::string& symbol, const std::string& title, const std::string& subtitle = {});
    void setSubtitle(const std::string& subtitle);
    Gtk::Label& subtitleLabel() { return subtitle_; }
    // The column under the title, for extra lines.
    Gtk::Box& textColumn() { return text_; }
    // Appends a control at the trailing side.
    void addControl(Gtk::Widget& control);

private:
    Gtk::Box text_;
    Gtk::Label title_;
    Gtk::Label subtitle_;
    Gtk::Box controls_;
};

// A vertical pane: the header, a divider, and a scrolled column of rows.
class SettingsPane : public Gtk::Box {
public:
    SettingsPane(const std::string& title, const std::string& subtitle);

    SettingsHeaderView& header() { return header_; }
    // Appends a row, with a divider under the titles before every row but the first.
    void addRow(Gtk::Widget& row);
    // The scrolled column, for content that is not a row.
    Gtk::Box& column() { return column_; }

private:
    SettingsHeaderView header_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Box column_;
    int rows_ = 0;
};

}  // namespace tavrin

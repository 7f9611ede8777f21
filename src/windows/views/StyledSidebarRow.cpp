/*
 * Builds a frameless button holding a 20-pixel-wide icon and a one-line, ellipsized title, with
 * its look set only by CSS classes on the button. A motion controller toggles "hovered" as the
 * pointer enters and leaves, and setSelected toggles "selected". setContent always swaps the click
 * action but updates the icon and title widgets only when they change, so a recycled row keeps its
 * widgets.
 */
#include "windows/views/StyledSidebarRow.hpp"

#include <gtkmm/eventcontrollermotion.h>

#include "ui/AccessibleLabel.hpp"
#include "ui/StyleSheet.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

namespace {

// The selected fill is listed for both .selected and .selected.hovered, so a hovered selected row
// keeps the accent fill instead of the faint hover fill.
const char* const rowStyles = R"(
button.styled-sidebar-row { padding: 8px 10px; border-radius: 8px; background: transparent; box-shadow: none;
  transition: background-color 150ms ease-in-out; }
button.styled-sidebar-row.hovered { background-color: alpha(currentColor, 0.06); }
button.styled-sidebar-row image { color: alpha(currentColor, 0.55); }
button.styled-sidebar-row label { font-size: 14px; }
button.styled-sidebar-row.selected, button.styled-sidebar-row.selected.hovered { background-color: @theme_selected_bg_color; }
button.styled-sidebar-row.selected image, button.styled-sidebar-row.selected label { color: @theme_selected_fg_color; }
)";

}  // namespace

StyledSidebarRow::StyledSidebarRow(const std::string& icon, const std::string& title, bool isSelected,
                                   std::function<void()> action)
    : title_(title),
      icon_(icon),
      action_(std::move(action)),
      isSelected_(isSelected),
      row_(Gtk::Orientation::HORIZONTAL, 10),
      label_(title) {
    installStyleSheet(rowStyles);
    add_css_class("styled-sidebar-row");
    set_has_frame(false);
    image_ = SymbolIcons::image(icon, 15);
    // A fixed 20-pixel width for every icon keeps the titles of all rows starting at the same x,
    // whatever each 15-pixel glyph's own width.
    image_->set_size_request(20, -1);
    row_.append(*image_);
    label_.set_xalign(0);
    label_.set_hexpand(true);
    label_.set_single_line_mode(true);
    label_.set_ellipsize(Pango::EllipsizeMode::END);
    row_.append(label_);
    row_.set_hexpand(true);
    set_child(row_);
    set_hexpand(true);
    set_tooltip_text(title);
    setAccessibleLabel(*this, title);
    // The handler reads action_ at click time, so an action swapped in by setContent takes effect
    // without reconnecting. An empty action makes the click do nothing.
    signal_clicked().connect([this]() {
        if (action_) action_();
    });

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { setHovered(true); });
    motion->signal_leave().connect([this]() { setHovered(false); });
    add_controller(motion);
    // isSelected_ is already set by the initializer, but this call is what adds the "selected"
    // class for a row created selected.
    setSelected(isSelected);
}

void StyledSidebarRow::setContent(const std::string& icon, const std::string& title, std::function<void()> action) {
    action_ = std::move(action);
    // Comparing first skips reloading an unchanged icon, or resetting an unchanged label, tooltip
    // and accessible name, when a row is recycled.
    if (icon != icon_) {
        icon_ = icon;
        image_->set_from_icon_name(SymbolIcons::iconName(icon));
    }
    if (title != title_) {
        title_ = title;
        label_.set_text(title);
        set_tooltip_text(title);
        setAccessibleLabel(*this, title);
    }
}

void StyledSidebarRow::setSelected(bool selected) {
    isSelected_ = selected;
    if (selected) {
        add_css_class("selected");
    } else {
        remove_css_class("selected");
    }
}

void StyledSidebarRow::setHovered(bool hovered) {
    isHovered_ = hovered;
    if (hovered) {
        add_css_class("hovered");
    } else {
        remove_css_class("hovered");
    }
}

}  // namespace tavrin

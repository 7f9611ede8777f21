/*
 * A left-aligned, dimmed, bold 13-pixel label with fixed margins, which installs the style rule
 * for its class when built.
 */
#include "windows/views/StyledSectionHeader.hpp"

#include "ui/StyleSheet.hpp"

namespace tavrin {

StyledSectionHeader::StyledSectionHeader(const std::string& title) : Gtk::Label(title) {
    installStyleSheet("label.styled-section-header { font-size: 13px; font-weight: bold; }");
    add_css_class("styled-section-header");
    add_css_class("dim-label");
    set_xalign(0);
    set_margin_start(10);
    set_margin_end(10);
    set_margin_top(14);
    set_margin_bottom(4);
}

}  // namespace tavrin

/*
 * Makes one key cap: a label with the keyboard-key style, whose 50-pixel minimum keeps short names
 * square, centred vertically within its row.
 */
#include "onboarding/views/KeyboardKeyView.hpp"

#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

const char* const css = R"(
.keyboard-key { font-size: 1.4em; font-weight: 500; min-width: 50px; min-height: 50px; padding: 0 10px;
                border-radius: 8px; border: 1px solid alpha(currentColor, 0.3); background: @theme_base_color;
                box-shadow: 0 2px 2px alpha(black, 0.2); }
)";

}  // namespace

KeyboardKeyView::KeyboardKeyView(const std::string& label) : Gtk::Label(label) {
    installStyleSheet(css);
    add_css_class("keyboard-key");
    set_valign(Gtk::Align::CENTER);
}

}  // namespace tavrin

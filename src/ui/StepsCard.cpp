/*
 * Builds a managed vertical card box holding one dim, left-aligned label per line, set as Pango
 * markup or as plain text.
 */
#include "ui/StepsCard.hpp"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

namespace tavrin {

Gtk::Box* StepsCard::make(const std::vector<std::string>& lines, bool markup, int maxWidthChars) {
    auto* steps = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    steps->add_css_class("card");
    // Without a wrap width the box keeps its natural width and is centred; with one, every label
    // wraps instead.
    if (maxWidthChars <= 0) steps->set_halign(Gtk::Align::CENTER);
    for (const auto& line : lines) {
        auto* label = Gtk::make_managed<Gtk::Label>();
        if (markup) {
            label->set_markup(line);
        } else {
            label->set_text(line);
        }
        label->set_xalign(0.0f);
        if (maxWidthChars > 0) {
            label->set_wrap(true);
            label->set_max_width_chars(maxWidthChars);
        }
        label->add_css_class("dim-label");
        label->set_margin_start(12);
        label->set_margin_end(12);
        steps->append(*label);
    }
    // Only the outer labels get the 12-pixel top and bottom margins; an empty list leaves an empty
    // card.
    if (auto* first = steps->get_first_child()) first->set_margin_top(12);
    if (auto* last = steps->get_last_child()) last->set_margin_bottom(12);
    return steps;
}

}  // namespace tavrin

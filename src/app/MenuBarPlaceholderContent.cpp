/*
 * Builds the placeholder content: a vertical box, centered both ways, with a title label above a
 * dimmed detail line, each a managed widget.
 */
#include "app/MenuBarPlaceholderContent.hpp"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

namespace tavrin {

Gtk::Widget* MenuBarPlaceholderContent::create() {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    box->set_valign(Gtk::Align::CENTER);
    box->set_halign(Gtk::Align::CENTER);
    auto* title = Gtk::make_managed<Gtk::Label>("Tavrin");
    title->add_css_class("title-2");
    auto* detail = Gtk::make_managed<Gtk::Label>("Gemini loads here.");
    detail->add_css_class("dim-label");
    box->append(*title);
    box->append(*detail);
    // Managed, so the caller must put the box into a container, which then owns and frees it.
    return box;
}

}  // namespace tavrin

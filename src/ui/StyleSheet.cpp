#include "ui/StyleSheet.hpp"

#include <set>

#include <gdkmm/display.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

namespace tavrin {

void installStyleSheet(const char* css) {
    static std::set<const char*> installed;
    if (installed.count(css) != 0) return;
    auto display = Gdk::Display::get_default();
    if (!display) return;
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    installed.insert(css);
}

}  // namespace tavrin

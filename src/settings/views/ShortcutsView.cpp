#include "settings/views/ShortcutsView.hpp"

#include <glibmm/ustring.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include "settings/AppShortcuts.hpp"
#include "settings/ShortcutPreferences.hpp"

namespace tavrin {

namespace {

std::vector<std::pair<std::string, std::string>> allRows() {
    std::vector<std::pair<std::string, std::string>> rows;
    rows.emplace_back("Show or hide Tavrin (global)", ShortcutPreferences::shared().displayString());
    rows.emplace_back("Settings", "Ctrl+,");
    for (const auto& entry : AppShortcuts::entries()) {
        rows.emplace_back(std::string(entry.title), entry.shortcut.displayText());
    }
    return rows;
}

}  // namespace

ShortcutsView::ShortcutsView() : Gtk::Box(Gtk::Orientation::VERTICAL, 8) {
    set_margin(12);
    auto* title = Gtk::make_managed<Gtk::Label>("Keyboard Shortcuts");
    title->add_css_class("title-3");
    title->set_halign(Gtk::Align::START);
    append(*title);
    // The search entry's own property: it is no Gtk::Entry, whatever gtkmm 4.8 offers.
    search_.property_placeholder_text() = "Search";
    search_.signal_search_changed().connect([this]() { rebuild(); });
    // Escape in the field clears the search first, then closes the window, as it would anywhere
    // else in it.
    search_.signal_stop_search().connect([this]() {
        if (!search_.get_text().empty()) {
            search_.set_text("");
        } else if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) {
            window->close();
        }
    });
    append(search_);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_vexpand(true);
    scroller->set_child(list_);
    list_.set_selection_mode(Gtk::SelectionMode::NONE);
    append(*scroller);
    rebuild();
}

std::vector<std::string> ShortcutsView::visibleRows() const {
    std::vector<std::string> result;
    const auto query = Glib::ustring(search_.get_text()).casefold();
    for (const auto& [title, keys] : allRows()) {
        if (!query.empty() && Glib::ustring(title).casefold().find(query) == Glib::ustring::npos &&
            Glib::ustring(keys).casefold().find(query) == Glib::ustring::npos) {
            continue;
        }
        result.push_back(title + "\t" + keys);
    }
    return result;
}

void ShortcutsView::rebuild() {
    while (auto* row = list_.get_row_at_index(0)) list_.remove(*row);
    for (const auto& text : visibleRows()) {
        auto tab = text.find('\t');
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
        auto* name = Gtk::make_managed<Gtk::Label>(text.substr(0, tab));
        name->set_hexpand(true);
        name->set_halign(Gtk::Align::START);
        auto* keys = Gtk::make_managed<Gtk::Label>(text.substr(tab + 1));
        keys->add_css_class("dim-label");
        row->append(*name);
        row->append(*keys);
        row->set_margin(6);
        list_.append(*row);
    }
}

}  // namespace tavrin

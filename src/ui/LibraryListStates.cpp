#include "ui/LibraryListStates.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include "ui/AccessibleLabel.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

namespace {

Gtk::Box* stateBox(const std::string& symbol, const char* symbolClass) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 16);
    box->set_valign(Gtk::Align::CENTER);
    box->set_margin(12);
    auto* icon = SymbolIcons::image(symbol, 48);
    icon->add_css_class(symbolClass);
    box->append(*icon);
    return box;
}

}  // namespace

void LibraryListStates::build(Gtk::Stack& stack, const Content& content, Gtk::Label& errorText,
                              std::function<void()> retry, Gtk::Entry& search,
                              std::function<void(const std::string&)> searched, Gtk::Widget& rows) {
    auto* loading = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    loading->set_halign(Gtk::Align::CENTER);
    loading->set_valign(Gtk::Align::CENTER);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    loading->append(*spinner);
    loading->append(*Gtk::make_managed<Gtk::Label>(content.loadingText));
    stack.add(*loading, "loading");

    auto* error = stateBox("exclamationmark.triangle", "warning");
    errorText.add_css_class("dim-label");
    errorText.set_wrap(true);
    error->append(errorText);
    auto* retryButton = Gtk::make_managed<Gtk::Button>("Retry");
    retryButton->set_halign(Gtk::Align::CENTER);
    retryButton->signal_clicked().connect(std::move(retry));
    error->append(*retryButton);
    stack.add(*error, "error");

    auto* empty = stateBox(content.emptySymbol, "dim-label");
    auto* emptyTitle = Gtk::make_managed<Gtk::Label>(content.emptyTitle);
    emptyTitle->add_css_class("heading");
    empty->append(*emptyTitle);
    auto* emptyHint = Gtk::make_managed<Gtk::Label>(content.emptyHint);
    emptyHint->add_css_class("dim-label");
    emptyHint->set_justify(Gtk::Justification::CENTER);
    emptyHint->set_wrap(true);
    empty->append(*emptyHint);
    stack.add(*empty, "empty");

    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    auto* searchBar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    searchBar->set_margin(8);
    auto* magnifier = SymbolIcons::image("magnifyingglass", 16);
    magnifier->add_css_class("dim-label");
    searchBar->append(*magnifier);
    search.set_placeholder_text(content.searchPlaceholder);
    setAccessibleLabel(search, content.searchName);
    search.set_hexpand(true);
    search.signal_changed().connect([&search, searched = std::move(searched)]() {
        search.set_icon_from_icon_name(search.get_text().empty() ? "" : SymbolIcons::iconName("xmark.circle.fill"),
                                       Gtk::Entry::IconPosition::SECONDARY);
        searched(search.get_text());
    });
    search.signal_icon_press().connect([&search](Gtk::Entry::IconPosition) { search.set_text(""); });
    searchBar->append(search);
    list->append(*searchBar);
    list->append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    list->append(rows);
    stack.add(*list, "list");
}

}  // namespace tavrin

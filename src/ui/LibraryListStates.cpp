/*
 * Builds one stack of state pages for a library list, and show() switches among them from the
 * model's state. The "list" page nests a second stack, listBody_, holding the scrolled rows and
 * the no-results page, so both keep the same search field above them. Text typed into the field
 * goes to the `searched` callback, while text written by show() is kept from echoing back by the
 * showingQuery_ flag.
 */
#include "ui/LibraryListStates.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include "ui/AccessibleLabel.hpp"
#include "ui/RecyclingRowList.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

namespace {

// A centred vertical page with a 48-pixel symbol styled by symbolClass; callers append their
// labels under it.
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

LibraryListStates::LibraryListStates(const Content& content, RecyclingRowList& rows, std::function<void()> retry,
                                     std::function<void(const std::string&)> searched) {
    set_vexpand(true);
    set_hexpand(true);
    auto* loading = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    loading->set_halign(Gtk::Align::CENTER);
    loading->set_valign(Gtk::Align::CENTER);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    setAccessibleLabel(*spinner, "Loading");
    spinner->start();
    loading->append(*spinner);
    loading->append(*Gtk::make_managed<Gtk::Label>(content.loadingText));
    add(*loading, "loading");

    // The error text is set only by show().
    auto* error = stateBox("exclamationmark.triangle", "warning");
    errorText_.add_css_class("dim-label");
    errorText_.set_wrap(true);
    // An empty label reaches screen readers as its class name: shown only with a message.
    errorText_.set_visible(false);
    error->append(errorText_);
    auto* retryButton = Gtk::make_managed<Gtk::Button>("Retry");
    retryButton->set_halign(Gtk::Align::CENTER);
    // Retry goes straight to the caller's callback; this class does not change page on its own.
    retryButton->signal_clicked().connect(std::move(retry));
    error->append(*retryButton);
    add(*error, "error");

    auto* empty = stateBox(content.emptySymbol, "dim-label");
    auto* emptyTitle = Gtk::make_managed<Gtk::Label>(content.emptyTitle);
    emptyTitle->add_css_class("heading");
    empty->append(*emptyTitle);
    auto* emptyHint = Gtk::make_managed<Gtk::Label>(content.emptyHint);
    emptyHint->add_css_class("dim-label");
    emptyHint->set_justify(Gtk::Justification::CENTER);
    emptyHint->set_wrap(true);
    // With no hint only the symbol and title show.
    emptyHint->set_visible(!content.emptyHint.empty());
    empty->append(*emptyHint);
    add(*empty, "empty");

    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    auto* searchBar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    searchBar->set_margin(8);
    auto* magnifier = SymbolIcons::image("magnifyingglass", 16);
    magnifier->add_css_class("dim-label");
    searchBar->append(*magnifier);
    search_.set_placeholder_text(content.searchPlaceholder);
    setAccessibleLabel(search_, content.searchName);
    search_.set_hexpand(true);
    // Each change updates the clear icon, shown only while there is text, and reports the text
    // unless show() is writing it.
    search_.signal_changed().connect([this, searched = std::move(searched)]() {
        search_.set_icon_from_icon_name(search_.get_text().empty() ? "" : SymbolIcons::iconName("xmark.circle.fill"),
                                        Gtk::Entry::IconPosition::SECONDARY);
        if (!showingQuery_) searched(search_.get_text());
    });
    // Clearing empties the text, which runs the handler above and so reports an empty search.
    search_.signal_icon_press().connect([this](Gtk::Entry::IconPosition) { search_.set_text(""); });
    searchBar->append(search_);
    list->append(*searchBar);
    list->append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_vexpand(true);
    setAccessibleLabel(*scroller, content.listName);
    scroller->set_child(rows);
    // The row list is told which vertical adjustment to follow: that of the scroller holding it.
    rows.followScrolling(scroller->get_vadjustment());
    listBody_.add(*scroller, "rows");
    auto* noResults = stateBox("magnifyingglass", "dim-label");
    auto* noResultsTitleLabel = Gtk::make_managed<Gtk::Label>(noResultsTitle);
    noResultsTitleLabel->add_css_class("heading");
    noResults->append(*noResultsTitleLabel);
    noResultsHint_.add_css_class("dim-label");
    noResultsHint_.set_justify(Gtk::Justification::CENTER);
    noResultsHint_.set_wrap(true);
    // An empty label reaches screen readers as its class name: shown once it has the search.
    noResultsHint_.set_visible(false);
    noResults->append(noResultsHint_);
    listBody_.add(*noResults, "no-results");
    listBody_.set_vexpand(true);
    list->append(listBody_);
    add(*list, "list");
}

// For the query cat this gives "Nothing matches", then cat in curly double quotes, then a full
// stop.
std::string LibraryListStates::noResultsHint(const std::string& query) {
    return "Nothing matches \u201c" + query + "\u201d.";
}

void LibraryListStates::show(const std::string& page, const std::optional<std::string>& error,
                             const std::string& query) {
    // The error text changes only for the error page with a value; an empty string hides the
    // label, and nullopt keeps the previous text.
    if (page == "error" && error) {
        errorText_.set_text(*error);
        errorText_.set_visible(!error->empty());
    }
    // "no-results" is not a page of this stack: show("no-results", nullopt, "cat") shows the outer
    // "list" page with listBody_ on its no-results page and the hint naming cat.
    const bool noResults = page == "no-results";
    if (noResults) {
        noResultsHint_.set_text(noResultsHint(query));
        noResultsHint_.set_visible(true);
    }
    // Every other page resets listBody_ to the rows, so the next "list" shows them.
    listBody_.set_visible_child(noResults ? "no-results" : "rows");
    set_visible_child(noResults ? "list" : page);
    // Only a different text is written, and the flag around set_text stops the change handler
    // passing the model's own query back to `searched`.
    if (std::string(search_.get_text()) != query) {
        showingQuery_ = true;
        search_.set_text(query);
        showingQuery_ = false;
    }
}

}  // namespace tavrin

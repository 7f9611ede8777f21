#pragma once

#include <functional>
#include <optional>
#include <string>

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

namespace tavrin {

class RecyclingRowList;

// The pages a library list (bookmarks, gems) shows in one stack, with one look: "loading",
// "error" (the reason and Retry), "empty" (a symbol, a title and a hint), "list" (a search
// field with a clear button above the rows, which scroll) and "no-results" (the search field
// above "No Results" and what was searched for, when the search matches nothing).
class LibraryListStates : public Gtk::Stack {
public:
    struct Content {
        std::string loadingText;
        std::string emptySymbol;
        std::string emptyTitle;
        std::string emptyHint;
        std::string searchPlaceholder;
        std::string searchName;  // for screen readers
        // What screen readers call the scrolled rows, a stop of the keyboard while none of them
        // is ("Bookmarks").
        std::string listName;
    };

    // `retry` hears the error page's button, `searched` every change of the search text made
    // in the field (not those of show()).
    LibraryListStates(const Content& content, RecyclingRowList& rows, std::function<void()> retry,
                      std::function<void(const std::string&)> searched);

    // Shows `page` ("loading", "error", "empty", "list" or "no-results"), `error` on the error
    // page and the model's `query` in the search field.
    void show(const std::string& page, const std::optional<std::string>& error, const std::string& query);
    Gtk::Entry& searchField() { return search_; }

    static constexpr const char* noResultsTitle = "No Results";
    // The line under the title, for the search text `query`.
    static std::string noResultsHint(const std::string& query);

private:
    Gtk::Label errorText_;
    Gtk::Stack listBody_;
    Gtk::Label noResultsHint_;
    Gtk::Entry search_;
    bool showingQuery_ = false;
};

}  // namespace tavrin

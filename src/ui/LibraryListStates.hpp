#pragma once

#include <functional>
#include <string>

namespace Gtk {
class Entry;
class Label;
class Stack;
class Widget;
}  // namespace Gtk

namespace tavrin {

// The pages a library list (bookmarks, gems) shows in one stack, with one look: "loading",
// "error" (the reason and Retry), "empty" (a symbol, a title and a hint) and "list" (a search
// field with a clear button above the rows).
struct LibraryListStates {
    struct Content {
        std::string loadingText;
        std::string emptySymbol;
        std::string emptyTitle;
        std::string emptyHint;
        std::string searchPlaceholder;
        std::string searchName;  // for screen readers
    };

    // `errorText` and `search` belong to the caller, which fills and reads them; `searched`
    // hears every change of the search text, `retry` the error page's button.
    static void build(Gtk::Stack& stack, const Content& content, Gtk::Label& errorText, std::function<void()> retry,
                      Gtk::Entry& search, std::function<void(const std::string&)> searched, Gtk::Widget& rows);
};

}  // namespace tavrin

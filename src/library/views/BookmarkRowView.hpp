#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "library/views/BookmarkMenuRow.hpp"
#include "storage/BookmarkedChatWithShortcut.hpp"

namespace tavrin {

// One bookmark of the bookmark list: its icon, title and date, the open hint, the pin, move
// and rename buttons, the key badge and, while hovered, the delete button. Made once and shown
// again for whichever bookmark scrolls into its place; it forwards every action to the list.
class BookmarkRowView : public BookmarkMenuRow {
public:
    using Action = std::function<void(const BookmarkedChatWithShortcut& bookmark)>;
    struct Handlers {
        Action togglePin;
        Action move;
        Action rename;
        Action editShortcut;
        Action remove;
        Action open;
        // The pointer entered the row (its bookmark's id) or left it (none).
        std::function<void(std::optional<std::int64_t> hoveredId)> hover;
    };

    explicit BookmarkRowView(Handlers handlers);

    // Shows `bookmark`; `dropTarget` is what a drop on the row files into (none: no drops).
    void bind(const BookmarkedChatWithShortcut& bookmark, int pinnedCount, bool hovered,
              std::optional<std::int64_t> dropTarget);
    void showHover(bool hovered);
    const BookmarkedChatWithShortcut& bookmark() const { return bookmark_; }
    std::optional<std::int64_t> dropTarget() const { return dropTarget_; }

private:
    Gtk::Button& iconButton(const std::string& symbol, const std::string& name, const std::string& help);

    Handlers handlers_;
    BookmarkedChatWithShortcut bookmark_;
    std::optional<std::int64_t> dropTarget_;
    std::string pinHelp_;
    Gtk::Label* title_ = nullptr;
    Gtk::Label* date_ = nullptr;
    Gtk::Image* hint_ = nullptr;
    Gtk::Button* pin_ = nullptr;
    Gtk::Image* pinIcon_ = nullptr;
    Gtk::Button* badge_ = nullptr;
    bool badgeMade_ = false;
    Gtk::Button* trash_ = nullptr;
};

}  // namespace tavrin

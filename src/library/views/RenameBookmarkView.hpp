#pragma once

#include <functional>
#include <optional>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include "library/views/SheetWindow.hpp"

namespace tavrin {

// The sheet "Rename Bookmark": edits a bookmark's title and hands the trimmed title to its
// owner, who writes it. A failed write keeps the sheet open with the reason.
class RenameBookmarkView : public SheetWindow {
public:
    // `onSave` answers none when the title was stored, or the reason it wasn't.
    using Save = std::function<std::optional<std::string>(const std::string& title)>;

    RenameBookmarkView(const std::string& currentTitle, Save onSave);

    Gtk::Entry& field() { return field_; }
    Gtk::Button& saveButton() { return *save_; }
    Gtk::Label& errorLabel() { return error_; }
    void save();

private:
    Save onSave_;
    Gtk::Entry field_;
    Gtk::Label error_;
    Gtk::Button* save_ = nullptr;
};

}  // namespace tavrin

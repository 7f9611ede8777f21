#pragma once

#include <functional>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include "library/views/SheetWindow.hpp"

namespace tavrin {

// The sheet "New Folder": a name field that has the keyboard focus; "Create" hands the trimmed
// name to its owner and closes.
class NewFolderView : public SheetWindow {
public:
    explicit NewFolderView(std::function<void(const std::string& name)> onSave);

    Gtk::Entry& field() { return field_; }
    Gtk::Button& createButton() { return *create_; }
    void create();

private:
    std::function<void(const std::string&)> onSave_;
    Gtk::Entry field_;
    Gtk::Button* create_ = nullptr;
};

}  // namespace tavrin

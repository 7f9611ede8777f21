#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include "library/views/SheetWindow.hpp"
#include "storage/BookmarkFolder.hpp"

namespace tavrin {

// What presents the folder picker for one bookmark.
struct FolderPickerInfo {
    std::string id;  // new for every presentation
    std::string conversationId;
    std::optional<std::int64_t> currentFolderId;  // none: unfiled

    static FolderPickerInfo make(std::string conversationId, std::optional<std::int64_t> currentFolderId);
};

// The sheet "Move to Folder...": "No Folder", one row per folder and an inline "New Folder"
// field. Choosing a row hands its folder to the owner and closes; creating a folder keeps the
// sheet open, and the owner's reloaded folders arrive through setFolders.
class FolderPickerView : public SheetWindow {
public:
    using Select = std::function<void(std::optional<std::int64_t> folderId)>;

    FolderPickerView(std::vector<BookmarkFolder> folders, std::optional<std::int64_t> currentFolderId, Select onSelect,
                     std::function<void(const std::string& name)> onCreateFolder);

    void setFolders(std::vector<BookmarkFolder> folders);
    void choose(std::optional<std::int64_t> folderId);
    void openNewFolderField();
    void createFolder();

    Gtk::Entry& newFolderField() { return newFolderName_; }
    Gtk::Button& addButton() { return add_; }
    bool isCreatingFolder() const { return isCreatingFolder_; }
    // The row labels as a sighted user sees them, "✓" after the marked one (a picture, which
    // screen readers skip: they read the row as the chosen one instead). For tests.
    std::vector<std::string> rowTitles() const;

private:
    void rebuild();

    std::vector<BookmarkFolder> folders_;
    std::optional<std::int64_t> currentFolderId_;
    Select onSelect_;
    std::function<void(const std::string&)> onCreateFolder_;
    bool isCreatingFolder_ = false;
    Gtk::Box rows_;
    Gtk::Box newFolderRow_;
    Gtk::Button newFolderButton_;
    Gtk::Entry newFolderName_;
    Gtk::Button add_;
    std::vector<std::string> titles_;
};

}  // namespace tavrin

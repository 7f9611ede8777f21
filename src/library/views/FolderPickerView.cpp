/*
 * Builds the folder picker sheet. The constructor sets up a scroller of rows and two
 * interchangeable end widgets, a "New Folder" button and an entry row with Add; rebuild then fills
 * the rows from folders_ and currentFolderId_. Choosing a row calls onSelect_ and dismisses. The
 * button sets isCreatingFolder_ and rebuilds so the entry row shows, and creating a folder passes
 * the trimmed name to the owner, clears the field and brings the button back. titles_ mirrors the
 * visible labels.
 */
#include "library/views/FolderPickerView.hpp"

#include <glibmm/miscutils.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "core/TextTrim.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

namespace {

// Makes one flat row button: an icon, an ellipsized title that takes the spare width, and a
// checkmark only when checked.
Gtk::Button* pickerRow(const std::string& symbol, const std::string& title, bool checked) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->add_css_class("flat");
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    box->append(*SymbolIcons::image(symbol, 16));
    auto* label = Gtk::make_managed<Gtk::Label>(title);
    label->set_xalign(0);
    label->set_hexpand(true);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    box->append(*label);
    if (checked) {
        auto* mark = SymbolIcons::image("checkmark", 16);
        mark->add_css_class("accent");
        box->append(*mark);
    }
    button->set_child(*box);
    // Screen readers read the row by its folder, and the current one as the chosen choice (the
    // mark is a picture they skip).
    setAccessibleLabel(*button, title);
    markChoice(*button, checked);
    return button;
}

}  // namespace

FolderPickerInfo FolderPickerInfo::make(std::string conversationId, std::optional<std::int64_t> currentFolderId) {
    // Every call shares this counter, which starts at zero, so the ids run "1", "2" and so on, one
    // per presentation.
    static std::uint64_t next = 0;
    return FolderPickerInfo{std::to_string(++next), std::move(conversationId), currentFolderId};
}

FolderPickerView::FolderPickerView(std::vector<BookmarkFolder> folders, std::optional<std::int64_t> currentFolderId,
                                   Select onSelect, std::function<void(const std::string& name)> onCreateFolder)
    : SheetWindow("Move to Folder...", "folder.fill", 320, 300),
      folders_(std::move(folders)),
      currentFolderId_(currentFolderId),
      onSelect_(std::move(onSelect)),
      onCreateFolder_(std::move(onCreateFolder)),
      rows_(Gtk::Orientation::VERTICAL, 2),
      newFolderRow_(Gtk::Orientation::HORIZONTAL, 6),
      add_("Add") {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_vexpand(true);
    rows_.set_margin(8);
    scroller->set_child(rows_);
    body().append(*scroller);

    auto* newLabel = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    newLabel->append(*SymbolIcons::image("folder.badge.plus", 16));
    newLabel->append(*Gtk::make_managed<Gtk::Label>("New Folder"));
    newFolderButton_.set_child(*newLabel);
    newFolderButton_.add_css_class("flat");
    setAccessibleLabel(newFolderButton_, "New Folder");
    newFolderButton_.signal_clicked().connect([this]() { openNewFolderField(); });

    newFolderRow_.append(*SymbolIcons::image("folder.badge.plus", 16));
    newFolderName_.set_placeholder_text("New Folder");
    newFolderName_.set_hexpand(true);
    newFolderRow_.append(newFolderName_);
    add_.add_css_class("suggested-action");
    newFolderRow_.append(add_);
    newFolderName_.signal_changed().connect(
        [this]() { add_.set_sensitive(!trimmed(newFolderName_.get_text()).empty()); });
    newFolderName_.signal_activate().connect([this]() { createFolder(); });
    add_.signal_clicked().connect([this]() { createFolder(); });
    add_.set_sensitive(false);
    rebuild();
}

void FolderPickerView::setFolders(std::vector<BookmarkFolder> folders) {
    // Equal folders skip the rebuild, so an unchanged reload leaves the existing row widgets in
    // place.
    if (folders == folders_) return;
    folders_ = std::move(folders);
    rebuild();
}

void FolderPickerView::rebuild() {
    while (auto* child = rows_.get_first_child()) rows_.remove(*child);
    titles_.clear();
    // The text form of the check: a checked "Work" reads "Work ✓".
    const auto mark = [](const std::string& title, bool checked) { return checked ? title + " \u2713" : title; };
    auto* none = pickerRow("tray", "No Folder", !currentFolderId_);
    none->signal_clicked().connect([this]() { choose(std::nullopt); });
    rows_.append(*none);
    titles_.push_back(mark("No Folder", !currentFolderId_));
    for (const auto& folder : folders_) {
        // A folder without an id is never checked, even when no folder is current; only "No
        // Folder" takes that case.
        const bool checked = folder.id && folder.id == currentFolderId_;
        auto* row = pickerRow("folder.fill", folder.name, checked);
        row->signal_clicked().connect([this, id = folder.id]() { choose(id); });
        rows_.append(*row);
        titles_.push_back(mark(folder.name, checked));
    }
    // Only one of the two end widgets is shown, chosen by isCreatingFolder_.
    rows_.append(isCreatingFolder_ ? static_cast<Gtk::Widget&>(newFolderRow_) : newFolderButton_);
}

void FolderPickerView::choose(std::optional<std::int64_t> folderId) {
    if (onSelect_) onSelect_(folderId);
    dismiss();
}

void FolderPickerView::openNewFolderField() {
    isCreatingFolder_ = true;
    rebuild();
}

void FolderPickerView::createFolder() {
    const auto name = trimmed(newFolderName_.get_text());
    // Return in an empty or blank field does nothing, matching the disabled Add button.
    if (name.empty()) return;
    if (onCreateFolder_) onCreateFolder_(name);
    newFolderName_.set_text("");
    // The field closes at once; the new folder itself appears only when the owner calls
    // setFolders.
    isCreatingFolder_ = false;
    rebuild();
}

std::vector<std::string> FolderPickerView::rowTitles() const { return titles_; }

}  // namespace tavrin

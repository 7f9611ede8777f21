#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "library/BookmarkListLayout.hpp"
#include "library/BookmarkListRows.hpp"
#include "library/BookmarksViewModel.hpp"
#include "ui/LibraryListStates.hpp"
#include "ui/RecyclingRowList.hpp"
#include "library/views/SheetWindow.hpp"

namespace tavrin {

// One profile's bookmark library as a list: a search field, collapsible folder sections with
// inline rename, colour swatches and a delete question, the "Unfiled" section, drag and drop of
// bookmarks onto folders, and the sheets and questions for a bookmark's key, title, folder and
// deletion. Only the rows in view have widgets, recycled as they scroll, so any number of
// bookmarks stays quick. Every rule and write is
// the model's; the list keeps presentation state only.
class BookmarksListContent : public Gtk::Box {
public:
    struct Actions {
        // A click on a row: the conversation in a new window.
        std::function<void(const BookmarkedChat& bookmark)> openBookmarkInNewWindow;
    };

    BookmarksListContent(std::shared_ptr<BookmarksViewModel> viewModel, Actions actions);
    ~BookmarksListContent() override;

    BookmarksViewModel& viewModel() { return *viewModel_; }
    // "loading", "error", "empty" or "list".
    std::string shownContent() const;
    // Every row as laid out now, made on asking (the list itself makes only the rows in view).
    std::vector<BookmarkListRow> rows() const;
    Gtk::Entry& searchField() { return states_->searchField(); }
    // The rows on screen.
    RecyclingRowList& rowsView() { return *rowsView_; }

    // What the host pane asks for.
    void showNewFolder();

    // What a row, a header and their menus do.
    void editShortcut(const BookmarkedChatWithShortcut& bookmark);
    void startRenamingBookmark(const BookmarkedChatWithShortcut& bookmark);
    void startMovingBookmark(const BookmarkedChatWithShortcut& bookmark);
    void confirmDeleteBookmark(const BookmarkedChatWithShortcut& bookmark);
    void confirmDeleteFolder(const BookmarkFolder& folder);
    void toggleFolderCollapsed(std::int64_t folderId);
    void startRenamingFolder(const BookmarkFolder& folder);
    void commitFolderRename();
    void cancelFolderRename();
    void setDropTarget(std::optional<std::int64_t> target);
    std::optional<std::int64_t> dropTarget() const { return dropTargetFolderId_; }
    // A drop: the text is taken as a conversation id; the move lands a turn later.
    void handleDrop(const std::string& text, std::optional<std::int64_t> folderId);
    void openBookmark(const BookmarkedChatWithShortcut& bookmark);

    std::optional<std::int64_t> editingFolderId() const { return editingFolderId_; }
    void setEditingFolderName(const std::string& name) { editingFolderName_ = name; }
    // The sheet or question on screen, and its name ("newFolder", "shortcut", "rename", "move",
    // "deleteFolder", "deleteBookmark", "deleteError"); nullptr / "" when none.
    SheetWindow* presentedSheet() const { return sheet_.current(); }
    std::string presentedSheetName() const { return sheet_.current() ? sheetName_ : std::string(); }

private:
    void refresh();
    void refreshRows();
    void present(const std::string& name, std::unique_ptr<SheetWindow> sheet);
    void deleteBookmark(const BookmarkedChatWithShortcut& bookmark);
    void updateDropHighlight();
    // Rows of one kind share a height and recycled widgets.
    enum RowKind { headerKind, editingHeaderKind, bookmarkKind, placeholderKind, unfiledKind };
    int kindOf(const BookmarkListRow& row) const;
    Gtk::Widget* makeRow(int kind);
    void bindRow(Gtk::Widget& widget, std::size_t index);
    Gtk::Widget* buildFolderHeader(const BookmarkListRow& row);
    Gtk::Widget* buildUnfiledHeader(const BookmarkListRow& row);
    // `target` tells, at the time of the drag, what a drop files into (none: no drops).
    void addDropTarget(Gtk::Widget& widget, std::function<std::optional<std::int64_t>()> target);

    std::shared_ptr<BookmarksViewModel> viewModel_;
    Actions actions_;
    BookmarkListLayout rows_;
    int pinnedCount_ = 0;
    std::set<std::int64_t> collapsedFolderIds_;
    std::optional<std::int64_t> hoveredBookmarkId_;
    std::optional<std::int64_t> editingFolderId_;
    std::string editingFolderName_;
    std::optional<std::int64_t> dropTargetFolderId_;
    // The swatch that had the keyboard when the rows were last redrawn, as the names of its
    // folder header and of itself: its new self takes the keyboard once it is built.
    std::optional<std::pair<std::string, std::string>> focusedSwatch_;

    LibraryListStates* states_ = nullptr;
    RecyclingRowList* rowsView_ = nullptr;
    SheetSlot sheet_;
    // The name of the sheet last presented (see presentedSheetName).
    std::string sheetName_;
    sigc::connection modelConnection_;
    ObserverToken changeObserver_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

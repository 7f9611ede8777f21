/*
 * Builds the Settings pane for bookmarks around a fresh view model, which the list and the
 * header's buttons share: one asks the list for its new-folder sheet, the other reloads the model.
 */
#include "library/views/BookmarksSettingsView.hpp"

namespace tavrin {

BookmarksSettingsView::BookmarksSettingsView(BookmarksListContent::Actions actions)
    : SettingsPane("Bookmarks Management", "Manage your bookmarked chats and assign keyboard shortcuts"),
      viewModel_(std::make_shared<BookmarksViewModel>()) {
    // The lambda reaches list_ only when clicked, and by then the constructor has set it below.
    header().addAction(*makeSymbolButton("folder.badge.plus", "New Folder", [this]() { list_->showNewFolder(); }));
    // Reads the list again without telling the other bookmark lists.
    header().addAction(
        *makeSymbolButton("arrow.clockwise", "Refresh bookmarks", [this]() { viewModel_->loadBookmarks(false); }));
    list_ = Gtk::make_managed<BookmarksListContent>(viewModel_, std::move(actions));
    list_->set_vexpand(true);
    column().append(*list_);
}

}  // namespace tavrin

#pragma once

#include <memory>

#include "library/views/BookmarksListContent.hpp"
#include "settings/views/SettingsPaneParts.hpp"

namespace tavrin {

// The Bookmarks tab of the Settings window, the one place the bookmark list lives: the active
// profile's bookmarks under the pane's header, whose buttons add a folder and read the list again.
class BookmarksSettingsView : public SettingsPane {
public:
    explicit BookmarksSettingsView(BookmarksListContent::Actions actions);

    BookmarksListContent& list() { return *list_; }

private:
    std::shared_ptr<BookmarksViewModel> viewModel_;
    BookmarksListContent* list_ = nullptr;
};

}  // namespace tavrin

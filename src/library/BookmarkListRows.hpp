#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "library/BookmarksViewModel.hpp"

namespace tavrin {

// The bookmark list as one flat run of rows (folder headers, bookmarks, the placeholder of a
// collapsed folder and the "Unfiled" header), so a recycling list can show any number of
// bookmarks; with the texts the list and its dialogs show.
struct BookmarkListRow {
    enum class Kind { folderHeader, bookmark, collapsedPlaceholder, unfiledHeader };

    // The drop target id of the "Unfiled" header.
    static constexpr std::int64_t unfiledTarget = -1;

    Kind kind = Kind::bookmark;
    // Both point into the model's lists and hold until its next change.
    const BookmarkFolder* folder = nullptr;  // the section's folder; none in the unfiled section
    const BookmarkedChatWithShortcut* bookmark = nullptr;
    std::size_t count = 0;  // headers: the items of the (filtered) group
    bool collapsed = false;
    // What a drop on this row files the bookmark into: a folder's id, unfiledTarget, or none
    // when the row takes no drops.
    std::optional<std::int64_t> dropTarget;

    // Builds the rows of `groups` (unfiled group last, as the model gives them).
    static std::vector<BookmarkListRow> build(const std::vector<BookmarksViewModel::GroupView>& groups,
                                              const std::set<std::int64_t>& collapsedFolderIds);
};

namespace BookmarkListTexts {
// "Work (3)", "Unfiled (0)".
std::string headerTitle(const std::string& name, std::size_t count);
// The question of the "Delete Folder" dialog, counting the folder's bookmarks in all groups.
std::string deleteFolderMessage(const std::vector<BookmarksViewModel::Group>& groups, const BookmarkFolder& folder);
std::string deleteFolderMessage(const std::vector<BookmarksViewModel::GroupView>& groups, const BookmarkFolder& folder);
std::string deleteBookmarkMessage(const std::string& title);
// The help text of a row's pin button.
std::string pinHelpText(bool isPinned, int pinnedCount);
// Whether a row's pin button takes clicks.
bool pinEnabled(bool isPinned, int pinnedCount);
}  // namespace BookmarkListTexts

}  // namespace tavrin

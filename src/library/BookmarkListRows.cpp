/*
 * Turns the layout into a full row vector and supplies the bookmark list's texts: header titles,
 * delete confirmations, and the pin button's tooltip and enabled state. Both deleteFolderMessage
 * overloads share one template, which needs only a folder pointer and an item list on each group.
 */
#include "library/BookmarkListRows.hpp"

#include "library/BookmarkListLayout.hpp"

namespace tavrin {

std::vector<BookmarkListRow> BookmarkListRow::build(const std::vector<BookmarksViewModel::GroupView>& groups,
                                                    const std::set<std::int64_t>& collapsedFolderIds) {
    const BookmarkListLayout layout(groups, collapsedFolderIds);
    std::vector<BookmarkListRow> rows;
    rows.reserve(layout.size());
    // Every row is built here at once, unlike the layout's on-demand at.
    for (std::size_t i = 0; i < layout.size(); ++i) rows.push_back(layout.at(i));
    return rows;
}

namespace BookmarkListTexts {

std::string headerTitle(const std::string& name, std::size_t count) {
    return name + " (" + std::to_string(count) + ")";
}

namespace {

template <typename Groups>
std::string folderQuestion(const Groups& groups, const BookmarkFolder& folder) {
    std::string message = "Are you sure you want to delete '" + folder.name + "'?";
    for (const auto& group : groups) {
        // Groups are matched by folder id and the first match decides; a folder with no bookmarks
        // gets only the question.
        if (!group.folder || group.folder->id != folder.id) continue;
        if (!group.items.empty()) {
            // With 3 bookmarks this adds "3 bookmark(s) in this folder will become unfiled." after
            // a blank line.
            message += "\n\n" + std::to_string(group.items.size()) + " bookmark(s) in this folder will become unfiled.";
        }
        break;
    }
    return message;
}

}  // namespace

std::string deleteFolderMessage(const std::vector<BookmarksViewModel::Group>& groups, const BookmarkFolder& folder) {
    return folderQuestion(groups, folder);
}

std::string deleteFolderMessage(const std::vector<BookmarksViewModel::GroupView>& groups, const BookmarkFolder& folder) {
    return folderQuestion(groups, folder);
}

std::string deleteBookmarkMessage(const std::string& title) {
    return "Are you sure you want to delete '" + title + "'?\n\nThis action cannot be undone.";
}

std::string pinHelpText(bool isPinned, int pinnedCount) {
    const auto limit = std::to_string(BookmarksViewModel::pinLimit);
    // counted already ends with the closing parenthesis, so 2 pinned gives "2/<limit> pinned)" for
    // both the pin and unpin texts.
    const auto counted = std::to_string(pinnedCount) + "/" + limit + " pinned)";
    if (isPinned) return "Unpin from Tray (" + counted;
    // An unpinned bookmark at or over the limit gets the limit message, the same case in which
    // pinEnabled returns false.
    if (pinnedCount >= BookmarksViewModel::pinLimit) return "Maximum of " + limit + " pins reached";
    return "Pin to Tray (" + counted;
}

// A pinned bookmark can always be unpinned, while pinning needs a free slot below pinLimit.
bool pinEnabled(bool isPinned, int pinnedCount) { return isPinned || pinnedCount < BookmarksViewModel::pinLimit; }

}  // namespace BookmarkListTexts

}  // namespace tavrin

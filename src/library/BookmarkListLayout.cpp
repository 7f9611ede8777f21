/*
 * Maps flat row indices to bookmark-list rows using one Section per group, which records the index
 * of the group's header row and whether it is collapsed. A group takes one header row, then either
 * one placeholder row when collapsed or one row per bookmark. This lets sectionOf find any row by
 * binary search over the header indices, and at builds each row on demand.
 */
#include "library/BookmarkListLayout.hpp"

#include <algorithm>

namespace tavrin {

BookmarkListLayout::BookmarkListLayout(const std::vector<BookmarksViewModel::GroupView>& groups,
                                       const std::set<std::int64_t>& collapsedFolderIds) {
    sections_.reserve(groups.size());
    for (const auto& group : groups) {
        Section section;
        section.group = &group;
        section.header = size_;
        // Only a folder collapses; the unfiled group always shows its bookmarks.
        section.collapsed = group.folder && group.folder->id && collapsedFolderIds.count(*group.folder->id) != 0;
        sections_.push_back(section);
        // For an open group of 3 bookmarks followed by a collapsed group of 5, the headers fall at
        // 0 and 4 and size_ ends at 6.
        size_ += 1 + (section.collapsed ? 1 : group.items.size());
    }
}

const BookmarkListLayout::Section& BookmarkListLayout::sectionOf(std::size_t index) const {
    // The last section whose header is at or before the row.
    const auto after = std::upper_bound(sections_.begin(), sections_.end(), index,
                                        [](std::size_t row, const Section& section) { return row < section.header; });
    // The first header is 0, so for any index below size() upper_bound lands past the first
    // section and the step back stays in range.
    return *(after - 1);
}

BookmarkListRow BookmarkListLayout::at(std::size_t index) const {
    const auto& section = sectionOf(index);
    const auto& group = *section.group;
    const auto folderId = group.folder ? group.folder->id : std::nullopt;
    BookmarkListRow row;
    if (index == section.header) {
        row.folder = group.folder;
        row.count = group.items.size();
        if (!group.folder) {
            row.kind = BookmarkListRow::Kind::unfiledHeader;
            row.dropTarget = BookmarkListRow::unfiledTarget;
        } else {
            row.kind = BookmarkListRow::Kind::folderHeader;
            row.dropTarget = folderId;
            row.collapsed = section.collapsed;
        }
        return row;
    }
    if (section.collapsed) {
        row.kind = BookmarkListRow::Kind::collapsedPlaceholder;
        row.folder = group.folder;
        row.dropTarget = folderId;
        return row;
    }
    // The rows after the header are the group's items in order: with the header at 4, row 6 is
    // item 1.
    row.bookmark = group.items[index - section.header - 1];
    // A bookmark of the unfiled group takes no drops of its own.
    if (group.folder) {
        row.folder = group.folder;
        row.dropTarget = folderId;
    }
    return row;
}

std::size_t BookmarkListLayout::blockEnd(std::size_t index) const {
    const auto& section = sectionOf(index);
    // A header is a block of one, and the rest of a section is a single block. With the header at
    // 0 and 3 open bookmarks, rows 1 to 3 all give 4.
    if (index == section.header) return index + 1;
    return section.header + 1 + (section.collapsed ? 1 : section.group->items.size());
}

}  // namespace tavrin

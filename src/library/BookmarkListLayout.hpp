#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "library/BookmarkListRows.hpp"
#include "library/BookmarksViewModel.hpp"

namespace tavrin {

// The bookmark list's rows without making them: where each group's header, placeholder and
// bookmarks fall in the one run of rows, so any row is worked out when it comes into view. A
// hundred thousand bookmarks cost one entry per group here, not one row each, and the rows run
// in blocks of one kind that a list can measure block by block.
class BookmarkListLayout {
public:
    BookmarkListLayout() = default;
    // Lays out `groups` (unfiled group last, as the model gives them). Keeps a pointer to them:
    // valid as long as the groups are, until the model's next change.
    BookmarkListLayout(const std::vector<BookmarksViewModel::GroupView>& groups,
                       const std::set<std::int64_t>& collapsedFolderIds);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The row at `index` (below size()).
    BookmarkListRow at(std::size_t index) const;
    // The end of the block of rows of one sort (a header, a placeholder, a group's bookmarks)
    // that holds `index`.
    std::size_t blockEnd(std::size_t index) const;

private:
    struct Section {
        const BookmarksViewModel::GroupView* group = nullptr;
        std::size_t header = 0;  // the index of its header row
        bool collapsed = false;
    };
    // The section holding `index`.
    const Section& sectionOf(std::size_t index) const;

    std::vector<Section> sections_;
    std::size_t size_ = 0;
};

}  // namespace tavrin

#pragma once

#include <cstddef>
#include <vector>

#include "storage/BookmarkFolder.hpp"
#include "storage/BookmarkedChatWithShortcut.hpp"

namespace tavrin {

// Where a bookmark shows, the one rule of every bookmark list (the library and the sidebar): in
// its folder while that folder exists, else with the unfiled bookmarks. A bookmark whose folder
// was deleted behind the list's back (another window, an older file) thus stays in sight, can be
// opened and filed again, and the Ctrl+digit key it holds is seen where it is taken.
class BookmarkGrouping {
public:
    // One group: its folder (none for the unfiled bookmarks) and its bookmarks, pointing into
    // the lists given to `byFolder`; valid as long as those lists are.
    struct Group {
        const BookmarkFolder* folder = nullptr;
        std::vector<const BookmarkedChatWithShortcut*> items;
    };

    // One group per folder in the order of `folders`, then the unfiled group (always there);
    // the bookmarks keep their list order within each group.
    static std::vector<Group> byFolder(const std::vector<BookmarkedChatWithShortcut>& bookmarks,
                                       const std::vector<BookmarkFolder>& folders);
};

}  // namespace tavrin

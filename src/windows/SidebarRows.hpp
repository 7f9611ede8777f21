#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "storage/ChatConversation.hpp"
#include "storage/Gem.hpp"

namespace tavrin {

class SidebarViewModel;

// What the user has set in the sidebar itself: the three searches and the collapsed folders.
// Lives as long as the sidebar view; nothing of it is stored.
struct SidebarViewState {
    bool isSearchingGems = false;
    std::string gemSearchQuery;
    bool isSearchingHistory = false;
    std::string historySearchQuery;
    bool isSearchingBookmarks = false;
    std::string bookmarkSearchQuery;
    std::set<std::int64_t> collapsedFolders;
};

// One line of the sidebar's scrolling column. Bookmark lines point into the model's groups
// (`group`, `item`) instead of copying them, so a long library costs little to lay out.
struct SidebarRow {
    enum class Kind {
        header,      // the application icon and the close button
        navigation,  // "New chat", "My stuff", "Command Palette" (`item` 0..2)
        divider,
        sectionHeader,  // the section's title and buttons
        searchField,    // the section's search field
        emptyState,
        gem,           // `item`: index into the displayed gems
        conversation,  // `item`: index into the displayed conversations
        viewMore,
        folderHeader,  // `group`: index into the model's bookmark groups
        bookmark,      // `group`, `item`: a bookmark of the model's groups
    };
    enum class Section { none, gems, history, bookmarks };

    Kind kind = Kind::divider;
    Section section = Section::none;
    std::size_t group = 0;
    std::size_t item = 0;
    std::size_t count = 0;   // folder header: the bookmarks it shows (matches during a search)
    bool collapsed = false;  // folder header
    bool indented = false;   // bookmark inside a folder
    bool hasSearch = false;  // section header: whether it offers its search toggle
    bool searching = false;  // section header: whether its search is on

    bool operator==(const SidebarRow&) const = default;
};

// The sidebar's column as rows: the header, the navigation, then the gems, history and bookmarks
// sections with the user's searches and collapsed folders applied. No GTK; the view draws the rows.
class SidebarRows {
public:
    struct Layout {
        std::vector<SidebarRow> rows;
        std::vector<Gem> gems;                        // the gems the section shows
        std::vector<ChatConversation> conversations;  // the conversations the section shows
    };

    static Layout build(const SidebarViewModel& model, const SidebarViewState& state);
};

}  // namespace tavrin

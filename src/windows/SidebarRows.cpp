/*
 * Flattens the sidebar model and the user's view state into one ordered row list. The list starts
 * with a header, three navigation rows and a divider, then the gems, history and bookmarks
 * sections in that order. Gem and conversation rows index into copies kept in the Layout. Bookmark
 * rows index into the model's own groups, so they hold only until the model reloads its bookmarks.
 */
#include "windows/SidebarRows.hpp"

#include <algorithm>

#include "windows/SidebarViewModel.hpp"

namespace tavrin {

namespace {

using Kind = SidebarRow::Kind;
using Section = SidebarRow::Section;

SidebarRow row(Kind kind, Section section = Section::none, std::size_t item = 0) {
    SidebarRow row;
    row.kind = kind;
    row.section = section;
    row.item = item;
    return row;
}

SidebarRow sectionHeader(Section section, bool hasSearch, bool searching) {
    auto header = row(Kind::sectionHeader, section);
    header.hasSearch = hasSearch;
    header.searching = searching;
    return header;
}

void addGems(const SidebarViewModel& model, const SidebarViewState& state, SidebarRows::Layout& layout) {
    const bool searching = state.isSearchingGems;
    // The toggle is offered when any gem exists, pinned or not, because a search looks through all
    // gems.
    layout.rows.push_back(sectionHeader(Section::gems, !model.allGems().empty(), searching));
    // The empty state appears only when no gem exists at all. With gems but none pinned and no
    // query, the section shows just its header and any search field.
    if (model.pinnedGems().empty() && model.allGems().empty()) {
        layout.rows.push_back(row(Kind::emptyState, Section::gems));
    } else {
        if (searching) layout.rows.push_back(row(Kind::searchField, Section::gems));
        // An empty query lists the pinned gems as when not searching. A non-empty query matches
        // titles across all gems by lower-cased substring; example: "co" finds "Code helper".
        if (searching && !state.gemSearchQuery.empty()) {
            const auto query = SidebarViewModel::lowercasedForMatching(state.gemSearchQuery);
            for (const auto& gem : model.allGems()) {
                if (SidebarViewModel::lowercasedForMatching(gem.title).find(query) != std::string::npos)
                    layout.gems.push_back(gem);
            }
        } else {
            layout.gems = model.pinnedGems();
        }
        // Each row's item is a position in layout.gems, which the view reads alongside the rows.
        for (std::size_t i = 0; i < layout.gems.size(); ++i) layout.rows.push_back(row(Kind::gem, Section::gems, i));
    }
    layout.rows.push_back(row(Kind::divider));
}

void addHistory(const SidebarViewModel& model, const SidebarViewState& state, SidebarRows::Layout& layout) {
    const bool searching = state.isSearchingHistory;
    // Pinned conversations never appear here. A search runs over every unpinned one, not just the
    // visible page.
    const auto unpinned = model.unpinnedConversations();
    layout.rows.push_back(sectionHeader(Section::history, !unpinned.empty(), searching));
    if (searching) layout.rows.push_back(row(Kind::searchField, Section::history));
    if (searching && !state.historySearchQuery.empty()) {
        const auto query = SidebarViewModel::lowercasedForMatching(state.historySearchQuery);
        for (const auto& conversation : unpinned) {
            if (SidebarViewModel::lowercasedForMatching(conversation.title).find(query) != std::string::npos) {
                layout.conversations.push_back(conversation);
            }
        }
    } else {
        // Outside a search, or with an empty query, only the first visibleHistoryCount unpinned
        // conversations show.
        layout.conversations = model.visibleConversations();
    }
    // While searching, no empty state is added, so a search without matches shows just the header
    // and field.
    if (layout.conversations.empty() && !searching) {
        layout.rows.push_back(row(Kind::emptyState, Section::history));
    } else {
        for (std::size_t i = 0; i < layout.conversations.size(); ++i) {
            layout.rows.push_back(row(Kind::conversation, Section::history, i));
        }
        // View more is offered only outside a search, and only while unpinned conversations lie
        // beyond the shown count.
        if (!searching && model.hasMoreHistory()) layout.rows.push_back(row(Kind::viewMore, Section::history));
    }
    layout.rows.push_back(row(Kind::divider));
}

void addBookmarks(const SidebarViewModel& model, const SidebarViewState& state, SidebarRows::Layout& layout) {
    const auto& groups = model.bookmarkGroups();
    layout.rows.push_back(sectionHeader(Section::bookmarks, !groups.empty(), state.isSearchingBookmarks));
    if (groups.empty()) {
        // Without groups there is no search field either, even when the search is on.
        layout.rows.push_back(row(Kind::emptyState, Section::bookmarks));
        return;
    }
    if (state.isSearchingBookmarks) layout.rows.push_back(row(Kind::searchField, Section::bookmarks));
    // An empty query means no filtering. Otherwise matchingBookmarks gives, for each group, the
    // positions of its matching bookmarks.
    const auto query = SidebarViewModel::lowercasedForMatching(state.bookmarkSearchQuery);
    // Folder names are not searched: only the titles of the bookmarks.
    const auto* matches = query.empty() ? nullptr : &model.matchingBookmarks(query);
    // Counts the rows ahead so the vector grows at most once: one header slot per group plus its
    // items. Example: two groups of 3 and 5 add 10. Skipped or collapsed folders and the
    // header-less unfiled group make this an upper bound.
    std::size_t total = layout.rows.size();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        total += 1 + (matches ? (*matches)[g].size() : groups[g].items.size());
    }
    layout.rows.reserve(total);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto& group = groups[g];
        const std::size_t count = matches ? (*matches)[g].size() : group.items.size();
        if (group.folder) {
            // During a search, a folder without matches is left out with its header. Without a
            // search, an empty folder still shows its header.
            if (matches && count == 0) continue;
            auto header = row(Kind::folderHeader, Section::bookmarks);
            header.group = g;
            header.count = count;
            // A folder without an id is never collapsed.
            header.collapsed = group.folder->id && state.collapsedFolders.contains(*group.folder->id);
            layout.rows.push_back(header);
            // A collapsed folder keeps its header and count but hides its bookmarks.
            if (header.collapsed) continue;
        }
        for (std::size_t n = 0; n < count; ++n) {
            // During a search, item is the bookmark's position in the model's group, not its rank
            // among the matches.
            auto bookmark = row(Kind::bookmark, Section::bookmarks, matches ? (*matches)[g][n] : n);
            bookmark.group = g;
            // Only bookmarks under a folder header are indented; the unfiled group has no header.
            bookmark.indented = group.folder != nullptr;
            layout.rows.push_back(bookmark);
        }
    }
}

}  // namespace

SidebarRows::Layout SidebarRows::build(const SidebarViewModel& model, const SidebarViewState& state) {
    Layout layout;
    // Only a starting capacity; addBookmarks reserves again for what it needs.
    layout.rows.reserve(32);
    layout.rows.push_back(row(Kind::header));
    for (std::size_t i = 0; i < 3; ++i) layout.rows.push_back(row(Kind::navigation, Section::none, i));
    layout.rows.push_back(row(Kind::divider));
    addGems(model, state, layout);
    addHistory(model, state, layout);
    addBookmarks(model, state, layout);
    return layout;
}

}  // namespace tavrin

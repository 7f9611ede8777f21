/*
 * Sorts bookmarks into folder groups in one pass, using a map from folder id to group index.
 */
#include "library/BookmarkGrouping.hpp"

#include <cstdint>
#include <unordered_map>

namespace tavrin {

std::vector<BookmarkGrouping::Group> BookmarkGrouping::byFolder(const std::vector<BookmarkedChatWithShortcut>& bookmarks,
                                                                const std::vector<BookmarkFolder>& folders) {
    std::unordered_map<std::int64_t, std::size_t> byId;
    byId.reserve(folders.size());
    std::vector<Group> groups;
    groups.reserve(folders.size() + 1);
    for (const auto& folder : folders) {
        // A folder without an id still gets its group, but no bookmark can land in it; if two
        // folders share an id, emplace keeps the first.
        if (folder.id) byId.emplace(*folder.id, groups.size());
        groups.push_back(Group{&folder, {}});
    }
    groups.push_back(Group{});
    auto& unfiled = groups.back();
    for (const auto& entry : bookmarks) {
        // A bookmark with no folder id, or one naming no listed folder, goes to the unfiled group.
        const auto found = entry.chat.folderId ? byId.find(*entry.chat.folderId) : byId.end();
        (found != byId.end() ? groups[found->second] : unfiled).items.push_back(&entry);
    }
    return groups;
}

}  // namespace tavrin

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/BookmarkedChatWithShortcut.hpp"

namespace tavrin {

// The search over the titles of one bookmark list: the titles lower-cased once per list (in one
// buffer, not one string each), and the positions whose title holds the query. While the query
// grows (each new query holds the last one) only the last matches are looked at again, so the
// keystrokes after the first cost what they find, not what the library holds.
class BookmarkTitleSearch {
public:
    // Lower case for matching: the Unicode mapping, or the short way for plain ASCII.
    static std::string lowercasedForMatching(std::string_view text);

    // Searches `list` from now on; the same list again keeps what was prepared.
    void use(const std::shared_ptr<const std::vector<BookmarkedChatWithShortcut>>& list);
    // The positions of the list, ascending, whose lower-cased title contains `query` (taken
    // as lower-cased already); every position for an empty query.
    const std::vector<std::uint32_t>& matching(const std::string& query);
    // The lower-cased title at `position`.
    std::string_view lowercasedTitle(std::size_t position) const;

private:
    void prepare();

    std::shared_ptr<const std::vector<BookmarkedChatWithShortcut>> list_;
    bool prepared_ = false;
    std::string titles_;                  // every lower-cased title, one after the other
    std::vector<std::uint32_t> offsets_;  // where each starts, then the end
    std::string lastQuery_;
    bool hasLast_ = false;
    std::vector<std::uint32_t> matches_;
};

}  // namespace tavrin

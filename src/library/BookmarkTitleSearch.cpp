/*
 * Searches bookmark titles by lower-case substring. use binds a shared list; the first non-empty
 * query lowers every title into one buffer indexed by offsets; matching keeps the last query and
 * its positions, so a longer query only rechecks the earlier hits.
 */
#include "library/BookmarkTitleSearch.hpp"

#include <algorithm>

#include "commands/UnicodeText.hpp"

namespace tavrin {

std::string BookmarkTitleSearch::lowercasedForMatching(std::string_view text) {
    // Any byte of 0x80 or above marks non-ASCII text, which needs the full Unicode mapping;
    // otherwise only A to Z change.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return UnicodeText::lowercased(text);
    }
    std::string lower(text);
    for (auto& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

void BookmarkTitleSearch::use(const std::shared_ptr<const std::vector<BookmarkedChatWithShortcut>>& list) {
    // Compares the shared pointers, not the contents. A new list frees the old buffers, since
    // their offsets and matches no longer fit it.
    if (list == list_) return;
    list_ = list;
    prepared_ = false;
    hasLast_ = false;
    titles_.clear();
    titles_.shrink_to_fit();
    offsets_.clear();
    offsets_.shrink_to_fit();
    matches_.clear();
    matches_.shrink_to_fit();
}

void BookmarkTitleSearch::prepare() {
    if (prepared_) return;
    prepared_ = true;
    if (!list_) return;
    // The byte total is only a reservation hint, as Unicode lower-casing may change a title's
    // length.
    std::size_t bytes = 0;
    for (const auto& entry : *list_) bytes += entry.chat.title.size();
    titles_.reserve(bytes);
    offsets_.reserve(list_->size() + 1);
    for (const auto& entry : *list_) {
        // One offset per title plus the final end: titles "Ab" and "c" give the buffer "abc" and
        // offsets 0, 2, 3.
        offsets_.push_back(static_cast<std::uint32_t>(titles_.size()));
        const auto& title = entry.chat.title;
        if (std::any_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            titles_ += UnicodeText::lowercased(title);
        } else {
            const auto start = titles_.size();
            titles_ += title;
            for (auto i = start; i < titles_.size(); ++i) {
                auto& c = titles_[i];
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    offsets_.push_back(static_cast<std::uint32_t>(titles_.size()));
}

std::string_view BookmarkTitleSearch::lowercasedTitle(std::size_t position) const {
    // An unprepared search, or a position past the last title, gives an empty view.
    if (!prepared_ || position + 1 >= offsets_.size()) return {};
    return std::string_view(titles_).substr(offsets_[position], offsets_[position + 1] - offsets_[position]);
}

const std::vector<std::uint32_t>& BookmarkTitleSearch::matching(const std::string& query) {
    const std::size_t count = list_ ? list_->size() : 0;
    if (hasLast_ && query == lastQuery_) return matches_;
    if (query.empty()) {
        // An empty query lists every position without preparing the buffer.
        matches_.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) matches_[i] = i;
    } else {
        prepare();
        const std::string_view needle(query);
        const auto holds = [&](std::uint32_t position) {
            return lowercasedTitle(position).find(needle) != std::string_view::npos;
        };
        // A query that holds the last one matches a subset of its matches.
        if (hasLast_ && !lastQuery_.empty() && query.find(lastQuery_) != std::string::npos) {
            // erase_if keeps the survivors ascending. After an empty last query, the full scan
            // below runs instead.
            std::erase_if(matches_, [&](std::uint32_t position) { return !holds(position); });
        } else {
            matches_.clear();
            for (std::uint32_t i = 0; i < count; ++i) {
                if (holds(i)) matches_.push_back(i);
            }
        }
    }
    lastQuery_ = query;
    hasLast_ = true;
    return matches_;
}

}  // namespace tavrin

/*
 * Converts a BookmarkedChat to and from its eight columns. decode builds the struct by aggregate
 * initialisation, so its arguments must stay in the struct's field order. id, shortcutKey and
 * folderId are read as optional values, and is_pinned as a boolean.
 */
#include "storage/BookmarkedChat.hpp"

namespace tavrin {

DatabaseColumnValues BookmarkedChat::encode() const {
    return {{Columns::id, id},
            {Columns::conversationId, conversationId},
            {Columns::title, title},
            {Columns::url, url},
            {Columns::shortcutKey, shortcutKey},
            {Columns::dateBookmarked, dateBookmarked},
            {Columns::isPinned, isPinned},
            {Columns::folderId, folderId}};
}

BookmarkedChat BookmarkedChat::decode(const DatabaseRow& row) {
    return BookmarkedChat{
        row.optionalInteger(Columns::id), row.text(Columns::conversationId),      row.text(Columns::title),
        row.text(Columns::url),           row.optionalText(Columns::shortcutKey), row.date(Columns::dateBookmarked),
        row.boolean(Columns::isPinned),   row.optionalInteger(Columns::folderId)};
}

}  // namespace tavrin

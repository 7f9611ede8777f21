/*
 * Declares the bookmarked-chat record together with the table and column names its database code
 * uses, so encode, decode and the repository's queries all name the same columns.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "storage/database/DatabaseDate.hpp"
#include "storage/database/DatabaseRow.hpp"
#include "storage/database/DatabaseValue.hpp"

namespace tavrin {

// A bookmarked Gemini conversation (one per conversation). `url` is the page's path without
// the origin ("/app/<conversation id>").
struct BookmarkedChat {
    struct Columns {
        static constexpr const char* id = "id";
        static constexpr const char* conversationId = "conversation_id";
        static constexpr const char* title = "title";
        static constexpr const char* url = "url";
        static constexpr const char* shortcutKey = "shortcut_key";
        static constexpr const char* dateBookmarked = "date_bookmarked";
        static constexpr const char* isPinned = "is_pinned";
        static constexpr const char* folderId = "folder_id";
    };
    static constexpr const char* databaseTableName = "bookmarked_chat";
    static constexpr const char* primaryKeyColumn = Columns::id;

    // Read with optionalInteger; the table assigns it as an autoincremented primary key.
    std::optional<std::int64_t> id;
    std::string conversationId;
    std::string title;
    std::string url;
    // Absent when the bookmark has no shortcut; the repository looks chats up by this key.
    std::optional<std::string> shortcutKey;
    DatabaseDate::TimePoint dateBookmarked;
    // Defaults to false, matching the column's default of 0.
    bool isPinned = false;
    // Absent means the chat is in no folder; deleting a folder sets this back to absent for every
    // chat in it.
    std::optional<std::int64_t> folderId;

    // The defaulted comparison covers every field, id and dateBookmarked included.
    bool operator==(const BookmarkedChat&) const = default;

    DatabaseColumnValues encode() const;
    static BookmarkedChat decode(const DatabaseRow& row);
};

}  // namespace tavrin

/*
 * Stores bookmarked chats and serves them sorted by title. Most calls are one read or one write on
 * the queue. sortedWithShortcuts keeps its last sorted list in kept_, together with the
 * connection's change stamp, and returns that same shared list until the stamp changes, so
 * repeated fetches do not re-read the table. setPinned enforces a pin limit and moveToFolder
 * checks that the folder exists, each inside its own write.
 */
#include "storage/BookmarkedChatRepository.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Logger.hpp"
#include "storage/database/ColumnDefinition.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "storage/database/RandomSelection.hpp"

namespace tavrin {

namespace {
using Columns = BookmarkedChat::Columns;
using Type = ColumnDefinition::Type;
}  // namespace

// The stamp is the connection's change stamp at the moment list was built; kept_ is held through a
// pointer, so the const read methods can replace the list.
struct BookmarkedChatRepository::KeptList {
    DatabaseConnection::ChangeStamp stamp;
    SortedList list;
};

BookmarkedChatRepository::BookmarkedChatRepository(std::shared_ptr<DatabaseQueue> dbQueue)
    : dbQueue_(std::move(dbQueue)), kept_(std::make_shared<KeptList>()) {}

void BookmarkedChatRepository::createTable(DatabaseConnection& db) {
    const char* table = BookmarkedChat::databaseTableName;
    db.createTable(table, {
                              ColumnDefinition(Columns::id, Type::integer).autoIncrementedPrimaryKey(),
                              ColumnDefinition(Columns::conversationId, Type::text).notNull().unique(),
                              ColumnDefinition(Columns::title, Type::text).notNull(),
                              ColumnDefinition(Columns::url, Type::text).notNull(),
                              ColumnDefinition(Columns::shortcutKey, Type::text),
                              ColumnDefinition(Columns::dateBookmarked, Type::datetime).notNull(),
                              ColumnDefinition(Columns::isPinned, Type::boolean).notNull().defaults(0),
                          });
    // folder_id appears only in these calls, not in createTable's list, so a new table gets it
    // only from this step.
    db.addColumnIfMissing(table, ColumnDefinition(Columns::isPinned, Type::boolean).notNull().defaults(0));
    db.addColumnIfMissing(table, ColumnDefinition(Columns::folderId, Type::integer));
}

template <typename Change>
bool BookmarkedChatRepository::modify(const std::string& conversationId, Change change) const {
    return dbQueue_->write([&](DatabaseConnection& db) {
        auto chat = db.fetchOne<BookmarkedChat>(RecordQuery().filter(Columns::conversationId, conversationId));
        if (!chat) return false;
        change(*chat);
        db.update(*chat);
        return true;
    });
}

// conversation_id is unique, so inserting a second bookmark for the same conversation fails in the
// database.
void BookmarkedChatRepository::insert(const BookmarkedChat& chat) const {
    dbQueue_->write([&](DatabaseConnection& db) { db.insert(chat); });
}

std::vector<BookmarkedChat> BookmarkedChatRepository::fetchAll() const {
    const auto sorted = sortedWithShortcuts();
    std::vector<BookmarkedChat> chats;
    chats.reserve(sorted->size());
    // Each chat is copied out, and the shared list stays as it is for the next caller.
    for (const auto& entry : *sorted) chats.push_back(entry.chat);
    return chats;
}

std::vector<BookmarkedChatWithShortcut> BookmarkedChatRepository::fetchAllWithShortcuts() const {
    return *sortedWithShortcuts();
}

BookmarkedChatRepository::SortedList BookmarkedChatRepository::sortedWithShortcuts() const {
    return dbQueue_->read([this](DatabaseConnection& db) {
        // The list is reused only when one exists and the stamp matches, meaning the stamp has not
        // changed since the list was read.
        const auto stamp = db.changeStamp();
        if (kept_->list && kept_->stamp == stamp) return kept_->list;
        // A list no one holds any more is let go before the new one is read, so the new one
        // takes over its memory instead of asking the system for as much again. Only these
        // blocks hand the list out, so no one can take it meanwhile.
        if (kept_->list.use_count() == 1) kept_->list.reset();
        // Read in table order (no sorter in SQLite) straight into the list, then sort the
        // positions by title rather than the rows: a comparison reads two titles, a swap moves
        // two integers; the rows are then put in that order in place, each moved once. Table
        // order is the order the bookmarks were made, which a stable sort keeps among equal
        // titles.
        std::vector<BookmarkedChatWithShortcut> rows;
        rows.reserve(static_cast<std::size_t>(db.fetchCount<BookmarkedChat>()));
        db.forEachRow("SELECT * FROM bookmarked_chat", {}, [&rows](const DatabaseRow& row) {
            // Rows that fail to decode are skipped, so the list can be shorter than the count
            // reserved above.
            if (auto chat = DatabaseConnection::decodeOrSkip<BookmarkedChat>(row)) {
                // The key is copied before *chat is moved, so the entry holds it twice: inside
                // chat and in its own field.
                auto key = chat->shortcutKey;
                rows.push_back(BookmarkedChatWithShortcut{std::move(*chat), std::move(key)});
            }
        });
        // The titles side by side in one buffer: the sort's comparisons stay within it instead
        // of chasing each title's own allocation across the heap.
        std::size_t bytes = 0;
        for (const auto& row : rows) bytes += row.chat.title.size();
        std::string titles;
        titles.reserve(bytes);
        // starts has one more entry than rows, so title i runs from starts[i] to starts[i + 1];
        // for the titles "Ab" and "C", titles is "AbC" and starts is {0, 2, 3}. The offsets are
        // 32-bit, so this holds while the titles total under 4 GiB.
        std::vector<std::uint32_t> starts(rows.size() + 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            starts[i] = static_cast<std::uint32_t>(titles.size());
            titles += rows[i].chat.title;
        }
        starts[rows.size()] = static_cast<std::uint32_t>(titles.size());
        const auto title = [&](std::uint32_t i) {
            return std::string_view(titles.data() + starts[i], starts[i + 1] - starts[i]);
        };
        std::vector<std::uint32_t> order(rows.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        // string_view's operator< compares bytes, so the sort is case-sensitive: "Zeta" comes
        // before "apple".
        std::stable_sort(order.begin(), order.end(),
                         [&title](std::uint32_t a, std::uint32_t b) { return title(a) < title(b); });
        // Position i takes the row at order[i]: follow each cycle once.
        for (std::uint32_t start = 0; start < order.size(); ++start) {
            // order[at] = at marks positions already filled by an earlier cycle, and those are
            // skipped here along with rows already in place.
            if (order[start] == start) continue;
            auto held = std::move(rows[start]);
            std::uint32_t at = start;
            while (order[at] != start) {
                const auto from = order[at];
                rows[at] = std::move(rows[from]);
                order[at] = at;
                at = from;
            }
            rows[at] = std::move(held);
            order[at] = at;
        }
        auto list = std::make_shared<const std::vector<BookmarkedChatWithShortcut>>(std::move(rows));
        // Stamp and list are stored together, so the next call can reuse the list as long as the
        // stamp is unchanged.
        kept_->stamp = stamp;
        kept_->list = std::move(list);
        return kept_->list;
    });
}

void BookmarkedChatRepository::updateShortcut(const std::string& conversationId,
                                              const std::optional<std::string>& shortcutKey) const {
    // The log line is written only when a bookmark with that conversation id exists.
    if (modify(conversationId, [&](BookmarkedChat& chat) { chat.shortcutKey = shortcutKey; })) {
        Logger::shared().info("Updated shortcut for bookmark " + conversationId + ": " + shortcutKey.value_or("none"));
    }
}

void BookmarkedChatRepository::updateTitle(const std::string& conversationId, const std::string& title) const {
    if (modify(conversationId, [&](BookmarkedChat& chat) { chat.title = title; })) {
        Logger::shared().info("Updated title for bookmark " + conversationId);
    }
}

void BookmarkedChatRepository::remove(const std::string& conversationId) const {
    dbQueue_->write([&](DatabaseConnection& db) {
        // Deleting by conversation id removes nothing when the id is unknown, and the log line
        // below runs either way.
        db.deleteAll<BookmarkedChat>(RecordQuery().filter(Columns::conversationId, conversationId));
    });
    Logger::shared().info("Deleted bookmark for conversation " + conversationId);
}

bool BookmarkedChatRepository::isShortcutKeyInUse(const std::string& key) const {
    return dbQueue_->read([&](DatabaseConnection& db) {
        return db.fetchCount<BookmarkedChat>(RecordQuery().filter(Columns::shortcutKey, key)) > 0;
    });
}

std::optional<std::string> BookmarkedChatRepository::conversationIdForShortcutKey(const std::string& key) const {
    auto chat = bookmarkForShortcutKey(key);
    if (!chat) return std::nullopt;
    return chat->conversationId;
}

std::optional<BookmarkedChat> BookmarkedChatRepository::bookmarkForShortcutKey(const std::string& key) const {
    return dbQueue_->read([&](DatabaseConnection& db) {
        return db.fetchOne<BookmarkedChat>(RecordQuery().filter(Columns::shortcutKey, key));
    });
}

bool BookmarkedChatRepository::isBookmarked(const std::string& conversationId) const {
    return dbQueue_->read([&](DatabaseConnection& db) {
        return db.fetchCount<BookmarkedChat>(RecordQuery().filter(Columns::conversationId, conversationId)) > 0;
    });
}

void BookmarkedChatRepository::moveToFolder(const std::string& conversationId,
                                            std::optional<std::int64_t> folderId) const {
    dbQueue_->write([&](DatabaseConnection& db) {
        // The existence check and the update share one write; a null folderId skips the check and
        // unfiles the chat.
        if (folderId && !db.fetchValue("SELECT 1 FROM bookmark_folder WHERE id = ?", {*folderId})) {
            throw std::runtime_error("The folder no longer exists.");
        }
        // An unknown conversation id updates no rows and raises no error.
        db.execute("UPDATE bookmarked_chat SET folder_id = ? WHERE conversation_id = ?", {folderId, conversationId});
    });
}

void BookmarkedChatRepository::updateFolder(const std::string& conversationId,
                                            std::optional<std::int64_t> folderId) const {
    // Unlike moveToFolder, this does not check that the folder exists.
    dbQueue_->write([&](DatabaseConnection& db) {
        db.execute("UPDATE bookmarked_chat SET folder_id = ? WHERE conversation_id = ?", {folderId, conversationId});
    });
    Logger::shared().info("Updated folder for bookmark " + conversationId + ": " +
                          (folderId ? std::to_string(*folderId) : std::string("none")));
}

void BookmarkedChatRepository::togglePin(const std::string& conversationId) const {
    dbQueue_->write([&](DatabaseConnection& db) {
        // The flip happens in SQL, with no check against the pin limit that setPinned applies.
        db.execute("UPDATE bookmarked_chat SET is_pinned = NOT is_pinned WHERE conversation_id = ?", {conversationId});
    });
}

bool BookmarkedChatRepository::setPinned(const std::string& conversationId, bool pinned, std::size_t limit) const {
    return dbQueue_->write([&](DatabaseConnection& db) {
        if (pinned) {
            // Other pinned chats are counted without this one, so re-pinning a chat that is
            // already pinned is not blocked by its own pin. With a limit of 5, five others pinned
            // gives false and four gives true.
            auto others = db.fetchValue(
                "SELECT COUNT(*) FROM bookmarked_chat WHERE is_pinned AND conversation_id != ?", {conversationId});
            // A missing or non-integer count is taken as 0.
            const std::int64_t count = others && others->integer() ? *others->integer() : 0;
            // Returning false here writes nothing; unpinning never checks the limit.
            if (count >= static_cast<std::int64_t>(limit)) return false;
        }
        db.execute("UPDATE bookmarked_chat SET is_pinned = ? WHERE conversation_id = ?", {pinned, conversationId});
        return true;
    });
}

std::vector<std::string> BookmarkedChatRepository::heldShortcutKeys() const {
    return dbQueue_->read([](DatabaseConnection& db) {
        std::vector<std::string> keys;
        // Only rows that hold a key are read, in table order.
        db.forEachRow("SELECT shortcut_key FROM bookmarked_chat WHERE shortcut_key IS NOT NULL", {},
                      [&](const DatabaseRow& row) { keys.push_back(row.text(Columns::shortcutKey)); });
        return keys;
    });
}

std::vector<BookmarkedChat> BookmarkedChatRepository::fetchMenuSelection(std::size_t limit) const {
    return dbQueue_->read([&](DatabaseConnection& db) {
        // Pinned chats come first, by title; when there are at least limit of them, the list is
        // cut to limit, and a limit of 0 yields an empty list.
        auto selection =
            db.fetchAll<BookmarkedChat>(RecordQuery().filter(Columns::isPinned, true).order(Columns::title));
        if (selection.size() >= limit) {
            selection.resize(limit);
            return selection;
        }
        // selection.size() is below limit here, so the subtraction cannot wrap; for a limit of 8
        // with 3 pinned, up to 5 unpinned chats are drawn at random.
        auto others = RandomSelection::take(db.fetchAll<BookmarkedChat>(RecordQuery().filter(Columns::isPinned, false)),
                                            limit - selection.size());
        selection.insert(selection.end(), others.begin(), others.end());
        return selection;
    });
}

}  // namespace tavrin

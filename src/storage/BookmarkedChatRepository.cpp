#include "storage/BookmarkedChatRepository.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/Logger.hpp"
#include "storage/database/ColumnDefinition.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "storage/database/RandomSelection.hpp"

namespace tavrin {

namespace {
using Columns = BookmarkedChat::Columns;
using Type = ColumnDefinition::Type;
}  // namespace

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

void BookmarkedChatRepository::insert(const BookmarkedChat& chat) const {
    dbQueue_->write([&](DatabaseConnection& db) { db.insert(chat); });
}

std::vector<BookmarkedChat> BookmarkedChatRepository::fetchAll() const {
    const auto sorted = sortedWithShortcuts();
    std::vector<BookmarkedChat> chats;
    chats.reserve(sorted->size());
    for (const auto& entry : *sorted) chats.push_back(entry.chat);
    return chats;
}

std::vector<BookmarkedChatWithShortcut> BookmarkedChatRepository::fetchAllWithShortcuts() const {
    return *sortedWithShortcuts();
}

BookmarkedChatRepository::SortedList BookmarkedChatRepository::sortedWithShortcuts() const {
    return dbQueue_->read([this](DatabaseConnection& db) {
        const auto stamp = db.changeStamp();
        if (kept_->list && kept_->stamp == stamp) return kept_->list;
        // Read in table order and sort here: cheaper than SQLite's sorter, and stable.
        auto chats = db.fetchAll<BookmarkedChat>();
        std::stable_sort(chats.begin(), chats.end(),
                         [](const BookmarkedChat& a, const BookmarkedChat& b) { return a.title < b.title; });
        auto list = std::make_shared<std::vector<BookmarkedChatWithShortcut>>();
        list->reserve(chats.size());
        for (auto& chat : chats) {
            auto key = chat.shortcutKey;
            list->push_back(BookmarkedChatWithShortcut{std::move(chat), std::move(key)});
        }
        kept_->stamp = stamp;
        kept_->list = std::move(list);
        return kept_->list;
    });
}

void BookmarkedChatRepository::updateShortcut(const std::string& conversationId,
                                              const std::optional<std::string>& shortcutKey) const {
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
        if (folderId && !db.fetchValue("SELECT 1 FROM bookmark_folder WHERE id = ?", {*folderId})) {
            throw std::runtime_error("The folder no longer exists.");
        }
        db.execute("UPDATE bookmarked_chat SET folder_id = ? WHERE conversation_id = ?", {folderId, conversationId});
    });
}

void BookmarkedChatRepository::updateFolder(const std::string& conversationId,
                                            std::optional<std::int64_t> folderId) const {
    dbQueue_->write([&](DatabaseConnection& db) {
        db.execute("UPDATE bookmarked_chat SET folder_id = ? WHERE conversation_id = ?", {folderId, conversationId});
    });
    Logger::shared().info("Updated folder for bookmark " + conversationId + ": " +
                          (folderId ? std::to_string(*folderId) : std::string("none")));
}

void BookmarkedChatRepository::togglePin(const std::string& conversationId) const {
    dbQueue_->write([&](DatabaseConnection& db) {
        db.execute("UPDATE bookmarked_chat SET is_pinned = NOT is_pinned WHERE conversation_id = ?", {conversationId});
    });
}

std::vector<BookmarkedChat> BookmarkedChatRepository::fetchMenuSelection(std::size_t limit) const {
    return dbQueue_->read([&](DatabaseConnection& db) {
        auto selection =
            db.fetchAll<BookmarkedChat>(RecordQuery().filter(Columns::isPinned, true).order(Columns::title));
        if (selection.size() >= limit) {
            selection.resize(limit);
            return selection;
        }
        auto others = RandomSelection::take(db.fetchAll<BookmarkedChat>(RecordQuery().filter(Columns::isPinned, false)),
                                            limit - selection.size());
        selection.insert(selection.end(), others.begin(), others.end());
        return selection;
    });
}

}  // namespace tavrin

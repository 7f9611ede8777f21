#include "library/BookmarksViewModel.hpp"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "core/TextTrim.hpp"
#include "commands/UnicodeText.hpp"
#include "core/Logger.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "library/BookmarkError.hpp"
#include "library/ShortcutKeys.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

void postChange() { NotificationCenter::defaultCenter().post(notifications::bookmarksDidChange); }

}  // namespace

BookmarksViewModel::BookmarksViewModel(std::shared_ptr<DatabaseManager> databaseManager)
    : BookmarksViewModel(databaseManager ? *databaseManager : *DatabaseManager::forActiveProfile()) {}

BookmarksViewModel::BookmarksViewModel(const DatabaseManager& database)
    : bookmarksWithShortcuts_(std::make_shared<std::vector<BookmarkedChatWithShortcut>>()),
      bookmarks_(database.bookmarkedChatRepository()),
      folderRepository_(database.bookmarkFolderRepository()),
      gemShortcuts_(database.gemShortcutRepository()) {}

void BookmarksViewModel::setSearchQuery(const std::string& query) {
    if (query == searchQuery_) return;
    searchQuery_ = query;
    changed_.emit();
}

void BookmarksViewModel::setError(std::optional<std::string> message) {
    errorMessage_ = std::move(message);
    changed_.emit();
}

void BookmarksViewModel::loadBookmarks(bool post) {
    if (bookmarksWithShortcuts_->empty() && folders_.empty()) isLoading_ = true;
    setError(std::nullopt);
    MainQueue::async(lifetime_.wrap([this, post]() {
        try {
            auto loaded = bookmarks_.sortedWithShortcuts();
            folders_ = folderRepository_.fetchAll();
            // The same kept list as last time needs no new search index.
            if (loaded != bookmarksWithShortcuts_) {
                bookmarksWithShortcuts_ = std::move(loaded);
                lowercasedTitles_.clear();
                lowercasedTitles_.reserve(bookmarksWithShortcuts_->size());
                for (const auto& entry : *bookmarksWithShortcuts_) {
                    lowercasedTitles_.push_back(UnicodeText::lowercased(entry.chat.title));
                }
            }
        } catch (const std::exception& error) {
            log().error(std::string("Failed to load bookmarks: ") + error.what());
            isLoading_ = false;
            setError(std::string("Failed to load bookmarks: ") + error.what());
            return;
        }
        isLoading_ = false;
        changed_.emit();
        if (post) postChange();
    }));
}

void BookmarksViewModel::updateShortcut(const std::string& conversationId, const std::optional<std::string>& key) {
    if (key) {
        if (!ShortcutKeys::isValid(*key)) throw BookmarkError(BookmarkError::Case::invalidShortcutKey);
        if (auto holder = bookmarks_.conversationIdForShortcutKey(*key); holder && *holder != conversationId) {
            throw BookmarkError(BookmarkError::Case::shortcutAlreadyTaken, *key);
        }
        if (gemShortcuts_.isShortcutKeyInUse(*key)) {
            throw BookmarkError(BookmarkError::Case::shortcutAlreadyTakenByGem, *key);
        }
    }
    bookmarks_.updateShortcut(conversationId, key);
    loadBookmarks(true);
}

void BookmarksViewModel::renameBookmark(const std::string& conversationId, const std::string& title) {
    const auto name = trimmed(title);
    if (name.empty()) return;
    bookmarks_.updateTitle(conversationId, name);
    loadBookmarks(true);
}

int BookmarksViewModel::pinnedCount() const {
    return static_cast<int>(std::count_if(bookmarksWithShortcuts_->begin(), bookmarksWithShortcuts_->end(),
                                          [](const auto& entry) { return entry.chat.isPinned; }));
}

void BookmarksViewModel::togglePin(const std::string& conversationId) {
    const auto& entries = *bookmarksWithShortcuts_;
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const auto& entry) { return entry.chat.conversationId == conversationId; });
    if (found != entries.end() && !found->chat.isPinned && pinnedCount() >= pinLimit) {
        MainQueue::async(lifetime_.wrap(
            [this]() { setError("Maximum of " + std::to_string(pinLimit) + " pinned bookmarks reached."); }));
        return;
    }
    if (found != entries.end()) {
        // The kept list is shared: the model flips the pin in a copy of its own.
        auto changed = std::make_shared<std::vector<BookmarkedChatWithShortcut>>(entries);
        auto& entry = (*changed)[static_cast<std::size_t>(found - entries.begin())];
        entry.chat.isPinned = !entry.chat.isPinned;
        bookmarksWithShortcuts_ = std::move(changed);
        changed_.emit();
    }
    try {
        bookmarks_.togglePin(conversationId);
    } catch (const std::exception& error) {
        log().error("Failed to toggle pin for bookmark " + conversationId + ": " + error.what());
        loadBookmarks(true);
        // After the reload has cleared the old message, so this one stays until the next load.
        MainQueue::async(lifetime_.wrap([this]() { setError("Failed to toggle pin."); }));
        return;
    }
    postChange();
}

template <typename Write>
bool BookmarksViewModel::write(Write write, const std::string& logText, const std::string& userText) {
    try {
        write();
    } catch (const std::exception& error) {
        log().error(logText + error.what());
        setError(userText);
        return false;
    }
    loadBookmarks(true);
    return true;
}

std::optional<std::int64_t> BookmarksViewModel::createFolder(const std::string& name) {
    BookmarkFolder folder;
    folder.name = trimmed(name);
    if (folder.name.empty()) return std::nullopt;
    folder.dateCreated = DatabaseDate::now();
    std::int64_t id = 0;
    if (!write([&] { id = folderRepository_.create(folder); },
               "Failed to create folder: ", "Failed to create folder.")) {
        return std::nullopt;
    }
    lastCreatedFolderId_ = id;
    changed_.emit();
    return id;
}

void BookmarksViewModel::renameFolder(std::int64_t folderId, const std::string& name) {
    const auto newName = trimmed(name);
    if (newName.empty()) return;
    write([&] { folderRepository_.rename(folderId, newName); },
          "Failed to rename folder: ", "Failed to rename folder.");
}

void BookmarksViewModel::updateFolderColor(std::int64_t folderId, const std::optional<std::string>& color) {
    write([&] { folderRepository_.updateColor(folderId, color); },
          "Failed to update folder color: ", "Failed to update folder color.");
}

void BookmarksViewModel::deleteFolder(std::int64_t folderId) {
    write([&] { folderRepository_.remove(folderId); }, "Failed to delete folder: ", "Failed to delete folder.");
}

bool BookmarksViewModel::moveBookmark(const std::string& conversationId, std::optional<std::int64_t> folderId) {
    return write([&] { bookmarks_.moveToFolder(conversationId, folderId); },
                 "Failed to assign folder: ", "Failed to move bookmark.");
}

void BookmarksViewModel::deleteBookmark(const std::string& conversationId) {
    bookmarks_.remove(conversationId);
    loadBookmarks(true);
}

std::vector<BookmarksViewModel::GroupView> BookmarksViewModel::groupViews() const {
    std::unordered_map<std::int64_t, std::size_t> byFolder;
    std::vector<GroupView> folderGroups;
    folderGroups.reserve(folders_.size());
    for (const auto& folder : folders_) {
        if (folder.id) byFolder.emplace(*folder.id, folderGroups.size());
        folderGroups.push_back(GroupView{&folder, {}});
    }
    GroupView unfiled;
    for (const auto& entry : *bookmarksWithShortcuts_) {
        auto found = entry.chat.folderId ? byFolder.find(*entry.chat.folderId) : byFolder.end();
        if (found != byFolder.end()) {
            folderGroups[found->second].items.push_back(&entry);
        } else if (!entry.chat.folderId) {
            unfiled.items.push_back(&entry);
        }
    }
    std::vector<GroupView> groups;
    std::vector<GroupView> empty;
    groups.reserve(folderGroups.size() + 1);
    for (auto& group : folderGroups) (group.items.empty() ? empty : groups).push_back(std::move(group));
    for (auto& group : empty) groups.push_back(std::move(group));
    groups.push_back(std::move(unfiled));
    return groups;
}

std::vector<BookmarksViewModel::GroupView> BookmarksViewModel::filteredGroupViews() const {
    const auto query = UnicodeText::lowercased(trimmed(searchQuery_));
    auto groups = groupViews();
    if (query.empty()) return groups;
    const auto* first = bookmarksWithShortcuts_->data();
    const auto titleMatches = [&](const BookmarkedChatWithShortcut* entry) {
        const auto index = static_cast<std::size_t>(entry - first);
        const auto& title =
            index < lowercasedTitles_.size() ? lowercasedTitles_[index] : UnicodeText::lowercased(entry->chat.title);
        return title.find(query) != std::string::npos;
    };
    std::vector<GroupView> kept;
    for (auto& group : groups) {
        if (group.folder && UnicodeText::lowercased(group.folder->name).find(query) != std::string::npos) {
            kept.push_back(std::move(group));
            continue;
        }
        std::erase_if(group.items, [&](const auto* entry) { return !titleMatches(entry); });
        if (!group.items.empty()) kept.push_back(std::move(group));
    }
    return kept;
}

std::vector<BookmarksViewModel::Group> BookmarksViewModel::copied(const std::vector<GroupView>& views) {
    std::vector<Group> groups;
    groups.reserve(views.size());
    for (const auto& view : views) {
        Group group;
        if (view.folder) group.folder = *view.folder;
        group.items.reserve(view.items.size());
        for (const auto* entry : view.items) group.items.push_back(*entry);
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<BookmarksViewModel::Group> BookmarksViewModel::groupedBookmarks() const { return copied(groupViews()); }

std::vector<BookmarksViewModel::Group> BookmarksViewModel::filteredGroupedBookmarks() const {
    return copied(filteredGroupViews());
}

std::vector<std::string> BookmarksViewModel::availableShortcutKeys() const {
    std::vector<std::string> held;
    for (const auto& entry : *bookmarksWithShortcuts_) {
        if (entry.shortcutKey) held.push_back(*entry.shortcutKey);
    }
    try {
        for (const auto& shortcut : gemShortcuts_.fetchAll()) {
            if (shortcut.shortcutKey) held.push_back(*shortcut.shortcutKey);
        }
    } catch (const std::exception& error) {
        log().error(std::string("Failed to fetch gem shortcuts: ") + error.what());
    }
    std::vector<std::string> free;
    for (const auto& key : ShortcutKeys::all()) {
        if (std::find(held.begin(), held.end(), key) == held.end()) free.push_back(key);
    }
    return free;
}

}  // namespace tavrin

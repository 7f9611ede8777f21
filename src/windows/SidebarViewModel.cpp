#include "windows/SidebarViewModel.hpp"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "commands/UnicodeText.hpp"
#include "core/TextTrim.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/database/DatabaseDate.hpp"

namespace tavrin {

SidebarViewModel::SidebarViewModel(std::shared_ptr<DatabaseManager> databaseManager,
                                   std::shared_ptr<WebViewStore> webViewStore, ConversationCache conversationCache)
    : conversationCache_(std::move(conversationCache)),
      databaseManager_(std::move(databaseManager)),
      webViewStore_(webViewStore),
      logger_("SidebarViewModel") {
    if (conversationCache_.make) chatCacheManager_ = conversationCache_.make();
    if (chatCacheManager_ && conversationCache_.observe) {
        cacheConnection_ = conversationCache_.observe(*chatCacheManager_, [this]() { changed_.emit(); });
    }
}

SidebarViewModel::~SidebarViewModel() { cacheConnection_.disconnect(); }

void SidebarViewModel::loadGems() {
    try {
        auto gems = databaseManager_->gemRepository().fetchAll();
        allGems_ = gems;
        pinnedGems_.clear();
        std::copy_if(gems.begin(), gems.end(), std::back_inserter(pinnedGems_),
                     [](const Gem& g) { return g.isPinned; });
        hasLoadedGems_ = true;
        changed_.emit();
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to load pinned gems: ") + error.what());
    }
}

void SidebarViewModel::loadBookmarks() {
    try {
        folders_ = databaseManager_->bookmarkFolderRepository().fetchAll();
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to load bookmarks: ") + error.what());
        return;
    }
    std::vector<BookmarkedChat> bookmarks;
    try {
        bookmarks = databaseManager_->bookmarkedChatRepository().fetchAll();
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to load bookmarks: ") + error.what());
        changed_.emit();
        return;
    }
    std::unordered_map<std::int64_t, std::size_t> byFolder;
    std::vector<BookmarkGroup> groups;
    groups.reserve(folders_.size() + 1);
    for (const auto& folder : folders_) {
        if (folder.id) byFolder.emplace(*folder.id, groups.size());
        groups.push_back(BookmarkGroup{folder, {}});
    }
    BookmarkGroup unfiled{std::nullopt, {}};
    for (auto& bookmark : bookmarks) {
        auto found = bookmark.folderId ? byFolder.find(*bookmark.folderId) : byFolder.end();
        auto& group = found != byFolder.end() ? groups[found->second] : unfiled;
        group.items.push_back(std::move(bookmark));
    }
    if (!unfiled.items.empty()) groups.push_back(std::move(unfiled));
    bookmarkGroups_ = std::move(groups);
    lowercasedTitles_.clear();
    hasLoadedBookmarks_ = true;
    changed_.emit();
}

const std::vector<std::string>& SidebarViewModel::lowercasedTitles(std::size_t group) const {
    if (lowercasedTitles_.size() != bookmarkGroups_.size()) {
        lowercasedTitles_.assign(bookmarkGroups_.size(), {});
    }
    auto& titles = lowercasedTitles_[group];
    const auto& items = bookmarkGroups_[group].items;
    if (titles.size() != items.size()) {
        titles.clear();
        titles.reserve(items.size());
        for (const auto& item : items) titles.push_back(lowercasedForMatching(item.title));
    }
    return titles;
}

std::string SidebarViewModel::lowercasedForMatching(const std::string& text) {
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return UnicodeText::lowercased(text);
    }
    std::string lower = text;
    for (auto& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

void SidebarViewModel::refreshConversations() {
    if (!chatCacheManager_) return;
    if (auto store = webViewStore_.lock(); store && conversationCache_.followPage) {
        conversationCache_.followPage(*chatCacheManager_, *store);
    }
    if (conversationCache_.refresh) conversationCache_.refresh(*chatCacheManager_);
}

std::vector<ChatConversation> SidebarViewModel::unpinnedConversations() const {
    std::vector<ChatConversation> result;
    if (!chatCacheManager_ || !conversationCache_.conversations) return result;
    for (const auto& conversation : conversationCache_.conversations(*chatCacheManager_)) {
        if (!conversation.isPinned) result.push_back(conversation);
    }
    return result;
}

std::vector<ChatConversation> SidebarViewModel::visibleConversations() const {
    auto all = unpinnedConversations();
    if (all.size() > static_cast<size_t>(visibleHistoryCount_)) all.resize(static_cast<size_t>(visibleHistoryCount_));
    return all;
}

bool SidebarViewModel::hasMoreHistory() const {
    return static_cast<size_t>(visibleHistoryCount_) < unpinnedConversations().size();
}

void SidebarViewModel::showMoreHistory() {
    visibleHistoryCount_ += historyPageSize;
    changed_.emit();
}

void SidebarViewModel::createFolder(const std::string& name) {
    BookmarkFolder folder;
    folder.name = trimmed(name);
    if (folder.name.empty()) return;
    folder.dateCreated = DatabaseDate::now();
    try {
        databaseManager_->bookmarkFolderRepository().create(folder);
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to create folder: ") + error.what());
        return;
    }
    loadBookmarks();
}

void SidebarViewModel::updateFolderColor(std::int64_t folderId, const std::optional<std::string>& color) {
    try {
        databaseManager_->bookmarkFolderRepository().updateColor(folderId, color);
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to update folder color: ") + error.what());
        return;
    }
    loadBookmarks();
}

void SidebarViewModel::deleteFolder(std::int64_t folderId) {
    try {
        databaseManager_->bookmarkFolderRepository().remove(folderId);
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to delete folder: ") + error.what());
        return;
    }
    loadBookmarks();
}

void SidebarViewModel::assignFolder(const std::string& conversationId, std::optional<std::int64_t> folderId) {
    try {
        databaseManager_->bookmarkedChatRepository().moveToFolder(conversationId, folderId);
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to assign folder: ") + error.what());
        return;
    }
    loadBookmarks();
}

std::string SidebarViewModel::deleteFolderMessage(const BookmarkFolder& folder) const {
    std::string message = "Are you sure you want to delete '" + folder.name + "'?";
    for (const auto& group : bookmarkGroups_) {
        if (!group.folder || group.folder->id != folder.id) continue;
        if (!group.items.empty()) {
            message += "\n\n" + std::to_string(group.items.size()) + " bookmark(s) in this folder will become unfiled.";
        }
        break;
    }
    return message;
}

}  // namespace tavrin

#include "commands/CommandPaletteViewModel.hpp"

#include <glibmm/ustring.h>

#include "storage/DatabaseManager.hpp"
#include "core/Logger.hpp"
#include "core/NotificationNames.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {

CommandPaletteViewModel::CommandPaletteViewModel(std::shared_ptr<DatabaseManager> databaseManager)
    : databaseManager_(databaseManager ? std::move(databaseManager)
                                       : DatabaseManager::forProfile(ProfileManager::shared().activeProfileId())) {
    syncObserver_ =
        NotificationCenter::defaultCenter().observe(notifications::webContentDidSync, [this]() { loadCommands(); });
}

std::vector<Command> CommandPaletteViewModel::fixedCommands() {
    using Kind = CommandAction::Kind;
    auto make = [](const char* id, const char* title, const char* icon, Kind kind) {
        return Command{id, title, std::nullopt, icon, std::nullopt, false, CommandAction::plain(kind)};
    };
    return {
        make("sync-gems", "Sync Gems", "arrow.triangle.2.circlepath", Kind::syncGems),
        make("create-gem", "Create Gem", "plus.circle", Kind::createGem),
        make("view-all-gems", "View All Gems", "sparkles", Kind::viewAllGems),
        make("manage-gems", "Manage Gems", "slider.horizontal.3", Kind::manageGems),
        make("manage-bookmarks", "Manage Bookmarks", "bookmark.fill", Kind::manageBookmarks),
        make("manage-slash-commands", "Manage Slash Commands", "terminal", Kind::manageSlashCommands),
        make("manage-shortcuts", "Keyboard Shortcuts", "keyboard", Kind::manageShortcuts),
        make("manage-workspaces", "Manage Workspaces", "square.grid.2x2", Kind::manageWorkspaces),
        make("export-conversation", "Export Conversation", "doc.text", Kind::showExportOptions),
    };
}

void CommandPaletteViewModel::loadCommands() {
    records_.clear();
    try {
        for (const auto& entry : databaseManager_->gemRepository().fetchAllWithShortcuts()) {
            records_.push_back(Command{"gem-" + entry.gem.gemId, entry.gem.title, std::string("Gem"), "sparkles",
                                       entry.shortcutKey, false, CommandAction::openGem(entry.gem)});
        }
        for (const auto& bookmark : databaseManager_->bookmarkedChatRepository().fetchAll()) {
            records_.push_back(Command{"bookmark-" + bookmark.conversationId, bookmark.title, std::string("Bookmark"),
                                       "bookmark.fill", bookmark.shortcutKey, false,
                                       CommandAction::openBookmark(bookmark)});
        }
        for (const auto& workspace : databaseManager_->workspaceRepository().fetchAll()) {
            records_.push_back(Command{"workspace-" + std::to_string(workspace.id.value_or(0)), workspace.name,
                                       std::string("Workspace"), "square.grid.2x2", std::nullopt, false,
                                       CommandAction::loadWorkspace(workspace)});
        }
        for (const auto& command : databaseManager_->slashCommandRepository().fetchAll()) {
            records_.push_back(Command{"slash-" + std::to_string(command.id.value_or(0)), "/" + command.name,
                                       std::string("Slash command"), "terminal", std::nullopt, false,
                                       CommandAction::insertSlashCommand(command)});
        }
    } catch (const std::exception& error) {
        Logger::shared().error(std::string("Failed to load palette commands: ") + error.what());
    }
    changed_.emit();
}

void CommandPaletteViewModel::setConversations(std::vector<ChatConversation> conversations) {
    conversations_ = std::move(conversations);
    changed_.emit();
}

void CommandPaletteViewModel::setSearchText(const std::string& text) {
    if (text == searchText_) return;
    searchText_ = text;
    changed_.emit();
}

namespace {

// Whether `text` contains the already case-folded `foldedQuery`.
bool containsFolded(const std::string& text, const Glib::ustring& foldedQuery) {
    return foldedQuery.empty() || Glib::ustring(text).casefold().find(foldedQuery) != Glib::ustring::npos;
}

}  // namespace

bool CommandPaletteViewModel::matches(const std::string& text, const std::string& query) {
    return containsFolded(text, Glib::ustring(query).casefold());
}

std::vector<Command> CommandPaletteViewModel::filteredCommands() const {
    // Runs at every keystroke in the search field: the query is folded once, the fixed
    // commands are made once.
    static const std::vector<Command> fixed = fixedCommands();
    const Glib::ustring query = Glib::ustring(searchText_).casefold();
    std::vector<Command> result;
    auto add = [&](const Command& command) {
        if (containsFolded(command.title, query)) result.push_back(command);
    };
    for (const auto& command : records_) add(command);
    for (const auto& conversation : conversations_) {
        add(Command{"chat-" + conversation.id, conversation.title, std::string("Recent"), "bubble.left", std::nullopt,
                    false, CommandAction::openChat(conversation)});
    }
    for (const auto& command : fixed) add(command);
    return result;
}

}  // namespace tavrin

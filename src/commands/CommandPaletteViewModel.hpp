#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "commands/Command.hpp"
#include "core/NotificationCenter.hpp"

namespace tavrin {

class DatabaseManager;

// The command palette's entries: the fixed commands, the profile's gems, bookmarks,
// workspaces and slash commands, and the page's recent conversations, filtered by the search
// text. Reloads its records whenever "webContentDidSync" is posted.
class CommandPaletteViewModel {
public:
    explicit CommandPaletteViewModel(std::shared_ptr<DatabaseManager> databaseManager = nullptr);

    void loadCommands();
    void setConversations(std::vector<ChatConversation> conversations);
    void setSearchText(const std::string& text);
    const std::string& searchText() const { return searchText_; }
    // The entries that match the search text, in palette order.
    std::vector<Command> filteredCommands() const;

    sigc::signal<void()>& signalChanged() { return changed_; }

    static std::vector<Command> fixedCommands();
    // Whether `text` contains `query`, case-insensitively (Unicode case folding).
    static bool matches(const std::string& text, const std::string& query);

private:
    std::shared_ptr<DatabaseManager> databaseManager_;
    std::vector<Command> records_;
    std::vector<ChatConversation> conversations_;
    std::string searchText_;
    sigc::signal<void()> changed_;
    ObserverToken syncObserver_;
};

}  // namespace tavrin

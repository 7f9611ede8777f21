#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "commands/Command.hpp"
#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"

namespace tavrin {

class DatabaseManager;
class RecentConversations;

// The command palette's state: every entry the user can run (the profile's workspaces, gems,
// bookmarks and slash commands, the page's recent conversations and nine built-in commands)
// sorted by title, the search text, the entries it selects and the highlighted row. It runs
// nothing: the palette view hands the chosen entry to its host. The filtered list is worked
// out once per change of the search text or the entries, not at each read. Main thread only.
class CommandPaletteViewModel {
public:
    static constexpr const char* loadFailedMessage = "Some of your library could not be read.";

    // `recentConversations` may be null: then the palette lists no recent conversations.
    CommandPaletteViewModel(std::shared_ptr<DatabaseManager> databaseManager,
                            std::shared_ptr<RecentConversations> recentConversations);
    ~CommandPaletteViewModel();
    CommandPaletteViewModel(const CommandPaletteViewModel&) = delete;
    CommandPaletteViewModel& operator=(const CommandPaletteViewModel&) = delete;

    const std::string& searchQuery() const { return searchQuery_; }
    // Filters again and puts the highlight on the first row.
    void setSearchQuery(const std::string& query);

    // Every entry of the last load, in title order.
    std::vector<Command> commands() const;
    std::size_t commandCount() const { return commands_.size(); }
    // The entries that the search text selects, in the order shown.
    std::size_t filteredCount() const { return filtered_.size(); }
    const Command& filteredCommand(std::size_t position) const { return commands_[filtered_[position]]; }
    std::vector<Command> filteredCommands() const;

    int selectedIndex() const { return selectedIndex_; }
    // Moves the highlight by `delta` rows, stopping at the first and the last; nothing on an
    // empty list.
    void moveSelection(int delta);
    // Puts the highlight on `position` when it is a row of the filtered list.
    void select(int position);
    // The highlighted entry; none on an empty list.
    std::optional<Command> selectedCommand() const;

    // Why the last load is incomplete, or none. The built-in commands are always listed.
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

    // What opening the palette does: brings the slash-command index in line with the command
    // files (announcing a change to every slash-command store), loads the entries at once,
    // and loads them again when the page's recent conversations have been read.
    void refreshPalette();
    // Reads the database and the recent conversations again and replaces the entries.
    void loadCommands();

    // The filtered list was replaced (after a load or a change of the search text).
    sigc::signal<void()>& signalFilteredChanged() { return filteredChanged_; }
    sigc::signal<void()>& signalSelectionChanged() { return selectionChanged_; }

    // The nine commands that need no library, in their fixed order.
    static std::vector<Command> builtInCommands();

private:
    // What the filter needs of an entry, worked out once per load.
    struct EntryIndex {
        CommandAction::Kind kind;
        std::u16string foldedTitle;  // lower case in the user's locale
        std::uint32_t aliasNumber = 0;
    };

    void refilter();
    void setSelected(int index);

    std::shared_ptr<DatabaseManager> databaseManager_;
    std::shared_ptr<RecentConversations> recentConversations_;
    std::string searchQuery_;
    // The entries as read, with what the filter needs of each, and their title order.
    std::vector<Command> commands_;
    std::vector<EntryIndex> index_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> filtered_;
    int selectedIndex_ = 0;
    std::optional<std::string> errorMessage_;
    sigc::signal<void()> filteredChanged_;
    sigc::signal<void()> selectionChanged_;
    ObserverToken syncObserver_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "storage/BookmarkedChatRepository.hpp"
#include "storage/GemRepository.hpp"
#include "storage/GemShortcutRepository.hpp"
#include "storage/GemWithShortcut.hpp"
#include "storage/Workspace.hpp"

namespace tavrin {

class DatabaseManager;

// One profile's gem library and its rules: the gems synced from the account with their Ctrl+0..9
// keys (a key belongs to one gem or one bookmark at most), the search over their titles, pins (at
// most five) and deletion (refused while a gem holds a key). Loads nothing until asked; loads
// land one main-loop turn after the call, and once asked it loads again after every gem sync.
// Main thread only.
class GemsViewModel {
public:
    static constexpr int pinLimit = 5;

    // The database of the surface's profile; throws std::invalid_argument without one.
    explicit GemsViewModel(const std::shared_ptr<DatabaseManager>& databaseManager);
    GemsViewModel(const GemsViewModel&) = delete;
    GemsViewModel& operator=(const GemsViewModel&) = delete;

    // By title, as last loaded.
    const std::vector<GemWithShortcut>& gemsWithShortcuts() const { return gemsWithShortcuts_; }
    const std::string& searchQuery() const { return searchQuery_; }
    void setSearchQuery(const std::string& query);
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

    // The gems whose title holds the query, in any case; all of them for an empty query.
    std::vector<GemWithShortcut> filteredGems() const;
    int pinnedCount() const;

    // Reads the gems with their keys a turn later; a failure is shown through errorMessage.
    void loadGems();
    // Sets or clears the gem's key, then reloads. Throws GemError for a key that isn't one digit
    // or that another gem or a bookmark holds, and database errors as they come.
    void updateShortcut(const std::string& gemId, const std::optional<std::string>& key);
    // Deletes the gem with its shortcut row in one write, then reloads. Throws GemError while
    // the gem holds a key (as stored, not as listed), and database errors as they come.
    void deleteGem(const std::string& gemId);
    // Pins a listed gem that isn't pinned, or unpins it. A pin beyond the limit (counted in the
    // database) is refused with a message a turn later; a failed write reloads the list and
    // says so.
    void togglePin(const std::string& gemId);
    // The keys "0" to "9" that no gem (listed or stored) and no bookmark holds.
    std::vector<std::string> availableShortcutKeys() const;

    // The window in which the gem is edited on the Gemini site: never stored.
    static Workspace editorWorkspace(const std::string& gemId, const std::string& title);

    // Fires after every change of the published state.
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    explicit GemsViewModel(const DatabaseManager& database);
    void setError(std::optional<std::string> message);
    // Sets the message a turn later, after any reload started before it.
    void failLater(const std::string& message);

    std::vector<GemWithShortcut> gemsWithShortcuts_;
    std::string searchQuery_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    bool loadAsked_ = false;
    GemRepository gems_;
    GemShortcutRepository gemShortcuts_;
    BookmarkedChatRepository bookmarks_;
    sigc::signal<void()> changed_;
    ObserverToken syncObserver_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

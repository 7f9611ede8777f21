/*
 * Holds one profile's gems with their shortcut keys and applies the rules for keys, pins and
 * deletion through three repositories taken from one database manager. Reads go through loadGems,
 * which clears the error at once, queues the fetch on the main queue and publishes through the
 * changed signal. Writes run at once and then call loadGems. Messages after a write are queued
 * with failLater so they land after the reload's fetch. Once loadGems has been asked, a
 * web-content sync notification triggers another load.
 */
#include "library/GemsViewModel.hpp"

#include <algorithm>
#include <exception>

#include "commands/UnicodeText.hpp"
#include "core/AppConstants.hpp"
#include "core/Logger.hpp"
#include "core/NotificationNames.hpp"
#include "library/BookmarksViewModel.hpp"
#include "library/GemError.hpp"
#include "library/ShortcutKeys.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

}  // namespace

GemsViewModel::GemsViewModel(std::shared_ptr<DatabaseManager> databaseManager)
    : GemsViewModel(databaseManager ? *databaseManager : *DatabaseManager::forActiveProfile()) {}

GemsViewModel::GemsViewModel(const DatabaseManager& database)
    : gems_(database.gemRepository()),
      gemShortcuts_(database.gemShortcutRepository()),
      bookmarks_(database.bookmarkedChatRepository()) {
    syncObserver_ = NotificationCenter::defaultCenter().observe(notifications::webContentDidSync, [this]() {
        // Sync notifications reload only after loadGems was called at least once, so a model never
        // asked to load stays unloaded.
        if (loadAsked_) loadGems();
    });
}

void GemsViewModel::setSearchQuery(const std::string& query) {
    // An unchanged query emits nothing, so setting the same query again causes no redraw.
    if (query == searchQuery_) return;
    searchQuery_ = query;
    changed_.emit();
}

void GemsViewModel::setError(std::optional<std::string> message) {
    errorMessage_ = std::move(message);
    changed_.emit();
}

void GemsViewModel::failLater(const std::string& message) {
    // Queued, so when a reload was started just before, its fetch runs first and this message is
    // the one left showing.
    MainQueue::async(lifetime_.wrap([this, message]() { setError(message); }));
}

std::vector<GemWithShortcut> GemsViewModel::filteredGems() const {
    // An empty query returns a copy of the whole list in loaded order.
    if (searchQuery_.empty()) return gemsWithShortcuts_;
    // Matching is a substring search on lowercased text: query "Ma" keeps the title "Summary",
    // since "summary" contains "ma".
    const auto query = UnicodeText::lowercased(searchQuery_);
    std::vector<GemWithShortcut> kept;
    for (const auto& entry : gemsWithShortcuts_) {
        if (UnicodeText::lowercased(entry.gem.title).find(query) != std::string::npos) kept.push_back(entry);
    }
    return kept;
}

int GemsViewModel::pinnedCount() const {
    // Counts the loaded list, not the database, so it can differ from the stored pins until the
    // next load.
    return static_cast<int>(std::count_if(gemsWithShortcuts_.begin(), gemsWithShortcuts_.end(),
                                          [](const auto& entry) { return entry.gem.isPinned; }));
}

void GemsViewModel::loadGems() {
    // Setting loadAsked_ turns on the sync-driven reloads set up in the constructor. The error is
    // cleared before the fetch runs, so a stale message goes as soon as loading starts.
    loadAsked_ = true;
    isLoading_ = true;
    setError(std::nullopt);
    MainQueue::async(lifetime_.wrap([this]() {
        try {
            // The fetched list replaces the old one whole. On failure the old list stays and only
            // the flags and the message change.
            gemsWithShortcuts_ = gems_.fetchAllWithShortcuts();
        } catch (const std::exception& error) {
            log().error(std::string("Failed to load gems: ") + error.what());
            isLoading_ = false;
            setError(std::string("Failed to load gems: ") + error.what());
            return;
        }
        isLoading_ = false;
        changed_.emit();
    }));
}

void GemsViewModel::updateShortcut(const std::string& gemId, const std::optional<std::string>& key) {
    // Checks run only when a key is given; clearing (nullopt) goes straight to the write. The
    // order is format, then another gem, then any bookmark.
    if (key) {
        if (!ShortcutKeys::isValid(*key)) throw GemError(GemError::Case::invalidShortcutKey);
        // The gem that already holds this key may set it again; only a different holder id throws.
        if (auto holder = gemShortcuts_.gemIdForShortcutKey(*key); holder && *holder != gemId) {
            throw GemError(GemError::Case::shortcutAlreadyTaken, *key);
        }
        if (bookmarks_.isShortcutKeyInUse(*key)) throw GemError(GemError::Case::shortcutAlreadyTakenByBookmark, *key);
    }
    gemShortcuts_.setShortcut(gemId, key);
    // The reload is queued behind the write, so the list shows the new key one turn later.
    loadGems();
}

void GemsViewModel::deleteGem(const std::string& gemId) {
    // removeUnlessShortcut returns false while the gem holds a key; the GemError then carries no
    // key.
    if (!gems_.removeUnlessShortcut(gemId)) throw GemError(GemError::Case::cannotDeleteWithShortcut);
    loadGems();
}

void GemsViewModel::togglePin(const std::string& gemId) {
    auto found = std::find_if(gemsWithShortcuts_.begin(), gemsWithShortcuts_.end(),
                              [&](const auto& entry) { return entry.gem.gemId == gemId; });
    // An id not in the loaded list is ignored without a message.
    if (found == gemsWithShortcuts_.end()) return;
    const bool pinned = !found->gem.isPinned;
    const auto limitReached = "Maximum of " + std::to_string(pinLimit) + " pinned gems reached.";
    // First check against the loaded list: with five pins listed, a sixth is refused without
    // touching the database.
    if (pinned && pinnedCount() >= pinLimit) {
        failLater(limitReached);
        return;
    }
    // Shown at once; the stored value follows.
    found->gem.isPinned = pinned;
    changed_.emit();
    bool stored = false;
    try {
        // The limit is passed to the store, which returns false when its own count refuses the
        // pin. A throw reloads the list to replace the optimistic value before the message.
        stored = gems_.setPinned(gemId, pinned, pinLimit);
    } catch (const std::exception& error) {
        log().error("Failed to toggle pin for gem " + gemId + ": " + error.what());
        loadGems();
        failLater("Failed to toggle pin.");
        return;
    }
    if (!stored) {
        // Pinned elsewhere since the list was read: the list shows the stored pins again.
        loadGems();
        failLater(limitReached);
    }
}

std::vector<std::string> GemsViewModel::availableShortcutKeys() const {
    // held may list a key more than once; that is harmless because it is only searched.
    std::vector<std::string> held;
    for (const auto& entry : gemsWithShortcuts_) {
        if (entry.shortcutKey) held.push_back(*entry.shortcutKey);
    }
    // As stored too: a key row may be newer than the list, or name a gem that is not stored.
    try {
        for (const auto& shortcut : gemShortcuts_.fetchAll()) {
            if (shortcut.shortcutKey) held.push_back(*shortcut.shortcutKey);
        }
    } catch (const std::exception& error) {
        log().error(std::string("Failed to fetch gem shortcuts: ") + error.what());
    }
    try {
        // Keys are moved out of the returned vector. A lookup that threw adds no keys.
        for (auto& key : bookmarks_.heldShortcutKeys()) held.push_back(std::move(key));
    } catch (const std::exception& error) {
        log().error(std::string("Failed to fetch bookmark shortcuts: ") + error.what());
    }
    std::vector<std::string> free;
    // The result keeps the order of ShortcutKeys::all, "0" first.
    for (const auto& key : ShortcutKeys::all()) {
        if (std::find(held.begin(), held.end(), key) == held.end()) free.push_back(key);
    }
    return free;
}

Workspace GemsViewModel::editorWorkspace(const std::string& gemId, const std::string& title) {
    // For id "x" and title "Notes" the name is "Edit: Notes", and the single url ends in
    // "/gems/edit/x".
    Workspace editor;
    editor.name = "Edit: " + title;
    editor.urls = {geminiHomeURL + "/gems/edit/" + gemId};
    return editor;
}

}  // namespace tavrin

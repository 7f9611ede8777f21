#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "storage/BookmarkFolderRepository.hpp"
#include "storage/BookmarkedChatRepository.hpp"
#include "storage/GemRepository.hpp"
#include "storage/GemShortcutRepository.hpp"
#include "storage/SlashCommandRepository.hpp"
#include "storage/WorkspaceRepository.hpp"

namespace tavrin {

class DatabaseConnection;
class DatabaseQueue;

// A profile's database that cannot be opened (damaged, unreadable, a folder that cannot be made).
class DatabaseOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The handle of one profile's "db.sqlite": it opens the file (in the base folder for the
// default profile, else in "Profiles/<ID>"), brings the six tables up to date and owns the
// repositories. Managers are obtained through open or forProfile and cached per profile id for
// the life of the process; the connection closes when the last holder lets go. Damage to the
// indexes only is repaired at opening (a copy of the file as it was is kept first). A failure
// to open throws from open and stops the program from forProfile. The cache is main-thread only.
class DatabaseManager {
    struct Passkey {};

public:
    // Throws DatabaseOpenError, with the reason, when the database cannot be opened.
    static std::shared_ptr<DatabaseManager> open(const std::string& profileId);
    static std::shared_ptr<DatabaseManager> forProfile(const std::string& profileId);
    // The database of the profile that is active now.
    static std::shared_ptr<DatabaseManager> forActiveProfile();
    // Forgets the cached manager of that profile, if any; closes nothing itself.
    static void removeCached(const std::string& profileId);

    // Brings the schema up to date; runs inside the one write transaction of the initialiser.
    static void createTables(DatabaseConnection& db);

    DatabaseManager(Passkey, const std::string& profileId);
    DatabaseManager(const DatabaseManager&) = delete;
    DatabaseManager& operator=(const DatabaseManager&) = delete;

    const std::string& profileId() const { return profileId_; }
    const std::shared_ptr<DatabaseQueue>& dbQueue() const { return dbQueue_; }
    const GemRepository& gemRepository() const { return gemRepository_; }
    const GemShortcutRepository& gemShortcutRepository() const { return gemShortcutRepository_; }
    const WorkspaceRepository& workspaceRepository() const { return workspaceRepository_; }
    const SlashCommandRepository& slashCommandRepository() const { return slashCommandRepository_; }
    const BookmarkFolderRepository& bookmarkFolderRepository() const { return bookmarkFolderRepository_; }
    const BookmarkedChatRepository& bookmarkedChatRepository() const { return bookmarkedChatRepository_; }

    // Empties the cache (tests and benchmarks that switch temporary homes).
    static void removeAllCachedForTesting();

private:
    static std::shared_ptr<DatabaseQueue> openQueue(const std::string& profileId);

    std::string profileId_;
    std::shared_ptr<DatabaseQueue> dbQueue_;
    GemRepository gemRepository_;
    GemShortcutRepository gemShortcutRepository_;
    WorkspaceRepository workspaceRepository_;
    SlashCommandRepository slashCommandRepository_;
    BookmarkFolderRepository bookmarkFolderRepository_;
    BookmarkedChatRepository bookmarkedChatRepository_;
};

}  // namespace tavrin

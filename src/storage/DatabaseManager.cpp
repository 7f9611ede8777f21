#include "storage/DatabaseManager.hpp"

#include <filesystem>
#include <unordered_map>

#include "core/FatalError.hpp"
#include "core/Logger.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin {

namespace {

using Type = ColumnDefinition::Type;

std::unordered_map<std::string, std::shared_ptr<DatabaseManager>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<DatabaseManager>> managers;
    return managers;
}

[[noreturn]] void failInitialization(const std::string& profileId, const std::string& description) {
    fatalError("Failed to initialize database for profile " + profileId + ": " + description);
}

ColumnDefinition pinColumn() { return ColumnDefinition("is_pinned", Type::boolean).notNull().defaults(0); }

}  // namespace

std::shared_ptr<DatabaseManager> DatabaseManager::forProfile(const std::string& profileId) {
    auto& managers = cache();
    if (auto found = managers.find(profileId); found != managers.end()) return found->second;
    auto manager = std::make_shared<DatabaseManager>(Passkey{}, profileId);
    managers.emplace(profileId, manager);
    return manager;
}

std::shared_ptr<DatabaseManager> DatabaseManager::forActiveProfile() {
    return forProfile(ProfileManager::shared().activeProfileId());
}

void DatabaseManager::removeCached(const std::string& profileId) { cache().erase(profileId); }

void DatabaseManager::removeAllCachedForTesting() { cache().clear(); }

std::shared_ptr<DatabaseQueue> DatabaseManager::openQueue(const std::string& profileId) {
    auto& profiles = ProfileManager::shared();
    if (!profiles.profile(profileId)) fatalError("Profile not found for id: " + profileId);
    const auto folder = profiles.directoryForProfile(profileId);
    try {
        std::filesystem::create_directories(folder);
        auto queue = std::make_shared<DatabaseQueue>(folder / "db.sqlite");
        // A damaged file is noticed before anything is written to it, and left as it is.
        auto problem = queue->read([](DatabaseConnection& db) { return db.quickCheck(); });
        if (problem) failInitialization(profileId, "the database file is damaged (" + *problem + ")");
        return queue;
    } catch (const std::exception& error) {
        failInitialization(profileId, error.what());
    }
}

DatabaseManager::DatabaseManager(Passkey, const std::string& profileId)
    : profileId_(profileId),
      dbQueue_(openQueue(profileId)),
      gemRepository_(dbQueue_),
      gemShortcutRepository_(dbQueue_),
      workspaceRepository_(dbQueue_),
      slashCommandRepository_(dbQueue_),
      bookmarkFolderRepository_(dbQueue_),
      bookmarkedChatRepository_(dbQueue_) {
    try {
        dbQueue_->write([](DatabaseConnection& db) { createTables(db); });
    } catch (const std::exception& error) {
        failInitialization(profileId_, error.what());
    }
    auto record = ProfileManager::shared().profile(profileId_);
    Logger::shared().info("Database initialized for profile: " + (record ? record->name : profileId_));
}

void DatabaseManager::createTables(DatabaseConnection& db) {
    db.createTable(Gem::databaseTableName, {
                                               ColumnDefinition(Gem::Columns::gemId, Type::text).primaryKey(),
                                               ColumnDefinition(Gem::Columns::title, Type::text).notNull(),
                                               ColumnDefinition(Gem::Columns::position, Type::integer).notNull(),
                                               pinColumn(),
                                           });
    db.addColumnIfMissing(Gem::databaseTableName, pinColumn());

    db.createTable(GemShortcut::databaseTableName,
                   {
                       ColumnDefinition(GemShortcut::Columns::id, Type::integer).autoIncrementedPrimaryKey(),
                       ColumnDefinition(GemShortcut::Columns::gemId, Type::text).notNull().unique(),
                       ColumnDefinition(GemShortcut::Columns::shortcutKey, Type::text),
                   });

    db.createTable(Workspace::databaseTableName,
                   {
                       ColumnDefinition(Workspace::Columns::id, Type::integer).autoIncrementedPrimaryKey(),
                       ColumnDefinition(Workspace::Columns::name, Type::text).notNull().unique(),
                       ColumnDefinition(Workspace::Columns::urls, Type::text).notNull(),
                       pinColumn(),
                   });
    db.addColumnIfMissing(Workspace::databaseTableName, pinColumn());

    db.createTable(SlashCommand::databaseTableName,
                   {
                       ColumnDefinition(SlashCommand::Columns::id, Type::integer).autoIncrementedPrimaryKey(),
                       ColumnDefinition(SlashCommand::Columns::name, Type::text).notNull().unique(),
                       ColumnDefinition(SlashCommand::Columns::filePath, Type::text).notNull(),
                   });

    db.createTable(BookmarkFolder::databaseTableName,
                   {
                       ColumnDefinition(BookmarkFolder::Columns::id, Type::integer).autoIncrementedPrimaryKey(),
                       ColumnDefinition(BookmarkFolder::Columns::name, Type::text).notNull(),
                       ColumnDefinition(BookmarkFolder::Columns::dateCreated, Type::datetime).notNull(),
                       ColumnDefinition(BookmarkFolder::Columns::color, Type::text),
                   });
    db.addColumnIfMissing(BookmarkFolder::databaseTableName,
                          ColumnDefinition(BookmarkFolder::Columns::color, Type::text));

    BookmarkedChatRepository::createTable(db);
    Logger::shared().info("Database tables created/verified successfully.");
}

}  // namespace tavrin

#include "storage/DatabaseManager.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <vector>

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
    throw DatabaseOpenError("Failed to initialize database for profile " + profileId + ": " + description);
}

// Every finding of SQLite's quick check (up to a hundred); empty when the file is sound.
std::vector<std::string> quickCheckFindings(DatabaseQueue& queue) {
    return queue.read([](DatabaseConnection& db) {
        std::vector<std::string> findings;
        db.forEachRow("PRAGMA quick_check(100)", {}, [&](const DatabaseRow& row) {
            auto text = row.value("quick_check");
            if (text.text() && *text.text() != "ok") findings.push_back(*text.text());
        });
        return findings;
    });
}

// Whether every finding is about an index: the rows themselves are whole, and rebuilding the
// indexes from them repairs the file.
bool onlyIndexesDamaged(const std::vector<std::string>& findings) {
    if (findings.empty()) return false;
    return std::all_of(findings.begin(), findings.end(), [](const std::string& finding) {
        return finding.rfind("wrong # of entries in index ", 0) == 0 ||
               (finding.rfind("row ", 0) == 0 && finding.find(" missing from index ") != std::string::npos) ||
               finding.rfind("non-unique entry in index ", 0) == 0;
    });
}

// A copy of the file as it was, beside it, under a name no earlier copy has.
std::filesystem::path keepCopy(const std::filesystem::path& file) {
    auto copy = file;
    copy += ".before-repair";
    std::error_code error;
    for (int n = 1; std::filesystem::exists(copy, error) && n < 1000; ++n) {
        copy = file;
        copy += ".before-repair." + std::to_string(n);
    }
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::none);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 error);
    return copy;
}

ColumnDefinition pinColumn() { return ColumnDefinition("is_pinned", Type::boolean).notNull().defaults(0); }

}  // namespace

std::shared_ptr<DatabaseManager> DatabaseManager::open(const std::string& profileId) {
    auto& managers = cache();
    if (auto found = managers.find(profileId); found != managers.end()) return found->second;
    auto manager = std::make_shared<DatabaseManager>(Passkey{}, profileId);
    managers.emplace(profileId, manager);
    return manager;
}

std::shared_ptr<DatabaseManager> DatabaseManager::forProfile(const std::string& profileId) {
    try {
        return open(profileId);
    } catch (const DatabaseOpenError& error) {
        fatalError(error.what());
    }
}

std::shared_ptr<DatabaseManager> DatabaseManager::forActiveProfile() {
    return forProfile(ProfileManager::shared().activeProfileId());
}

void DatabaseManager::removeCached(const std::string& profileId) { cache().erase(profileId); }

void DatabaseManager::removeAllCachedForTesting() { cache().clear(); }

std::shared_ptr<DatabaseQueue> DatabaseManager::openQueue(const std::string& profileId) {
    auto& profiles = ProfileManager::shared();
    if (!profiles.profile(profileId)) throw DatabaseOpenError("Profile not found for id: " + profileId);
    const auto folder = profiles.directoryForProfile(profileId);
    const auto file = folder / "db.sqlite";
    try {
        std::filesystem::create_directories(folder);
        // A new file is the user's alone whatever the umask; SQLite gives its journal files the
        // same mode.
        if (const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600); fd >= 0) {
            ::close(fd);
        }
        auto queue = std::make_shared<DatabaseQueue>(file);
        // A damaged file is noticed before anything is written to it. Damage to indexes only is
        // repaired from the rows, after a copy of the file as it was is kept; any other damage
        // leaves the file as it is.
        auto findings = quickCheckFindings(*queue);
        if (onlyIndexesDamaged(findings)) {
            const auto copy = keepCopy(file);
            queue->write([](DatabaseConnection& db) { db.execute("REINDEX"); });
            const auto left = quickCheckFindings(*queue);
            if (left.empty()) {
                Logger::shared().error("[Database] Rebuilt the damaged indexes of " + file.string() + " (" +
                                       findings.front() + "); the file as it was is kept as " + copy.string());
            }
            findings = left;
        }
        if (!findings.empty()) {
            failInitialization(profileId, "the database file is damaged (" + findings.front() + ")");
        }
        return queue;
    } catch (const DatabaseOpenError&) {
        throw;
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
    Logger::shared().info("Database initialized for profile: " + profileId_);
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

/*
 * Opens one SQLite file per profile, keeps one manager per profile id in a process-wide map, and
 * brings the schema up to date. openQueue creates the file with owner-only mode and runs a quick
 * check before anything is written. When every finding names an index b-tree, it drops the queue,
 * keeps a copy of the file, rebuilds the file from the table rows and checks it again; any other
 * damage is refused. The constructor opens the queue first, hands it to the six repositories, then
 * runs createTables in one write. Open failures surface as DatabaseOpenError, which forProfile
 * turns into fatalError.
 */
#include "storage/DatabaseManager.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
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

// A function-local static, so the map is built on first use. Entries leave it only through
// removeCached or removeAllCachedForTesting; there is no lock.
std::unordered_map<std::string, std::shared_ptr<DatabaseManager>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<DatabaseManager>> managers;
    return managers;
}

// Every initialisation failure goes through here, so callers see one exception type with the
// profile id in its message.
[[noreturn]] void failInitialization(const std::string& profileId, const std::string& description) {
    throw DatabaseOpenError("Failed to initialize database for profile " + profileId + ": " + description);
}

// Every finding of SQLite's quick check (up to a hundred); empty when the file is sound.
std::vector<std::string> quickCheckFindings(DatabaseQueue& queue) {
    return queue.read([](DatabaseConnection& db) {
        std::vector<std::string> findings;
        db.forEachRow("PRAGMA quick_check(100)", {}, [&](const DatabaseRow& row) {
            auto text = row.value("quick_check");
            // A sound file gives the single row "ok", which is skipped, so the result is empty; a
            // row without text is skipped too.
            if (text.text() && *text.text() != "ok") findings.push_back(*text.text());
        });
        return findings;
    });
}

// Whether every finding is about the b-tree of an index ("Tree <root page> ..."): the rows
// themselves are whole, and the indexes can be built again from them.
bool onlyIndexesDamaged(DatabaseQueue& queue, const std::vector<std::string>& findings) {
    // Empty findings, including those left empty when quickCheckFindings threw, count as not
    // repairable, so the caller refuses the file.
    if (findings.empty()) return false;
    std::set<long long> indexRoots;
    try {
        queue.read([&](DatabaseConnection& db) {
            db.forEachRow("SELECT rootpage FROM sqlite_schema WHERE type = 'index'", {}, [&](const DatabaseRow& row) {
                // The value is kept: its integer() points into it.
                const auto rootPage = row.value("rootpage");
                if (auto root = rootPage.integer()) indexRoots.insert(*root);
            });
        });
    } catch (const std::exception&) {
        // Without the schema the index roots are unknown, so the damage is treated as more than an
        // index's.
        return false;
    }
    // One finding may hold several lines, the first naming the database. Pages the check could
    // not reach below a damaged index page show as never used.
    std::vector<std::string> lines;
    for (const auto& finding : findings) {
        std::size_t start = 0;
        // The `<=` takes the last piece when it has no trailing newline; find gives npos there and
        // min turns it into size. For "a\nb": end=1 gives "a" and start=2; end=3 gives "b" and
        // start=4 stops the loop. Empty pieces are skipped.
        while (start <= finding.size()) {
            const auto end = std::min(finding.find('\n', start), finding.size());
            if (end > start) lines.push_back(finding.substr(start, end - start));
            start = end + 1;
        }
    }
    bool anIndex = false;
    const bool all = std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
        // The database header line and unused-page notes are accepted without naming an index.
        if (line.rfind("*** in database ", 0) == 0) return true;
        if (line.rfind("Page ", 0) == 0 && line.find(" is never used") != std::string::npos) return true;
        long long root = 0;
        // "Tree 5 page 7 cell 0: ..." reads 5 with the first pattern, and "Page 5: ..." reads 5
        // with the second. The number must be in indexRoots; a line naming a table, or one neither
        // pattern reads, fails the whole check.
        const bool named = std::sscanf(line.c_str(), "Tree %lld page", &root) == 1 ||
                           std::sscanf(line.c_str(), "Page %lld: ", &root) == 1;
        if (!named || indexRoots.count(root) == 0) return false;
        anIndex = true;
        return true;
    });
    // anIndex makes findings made only of header or unused-page lines count as not repairable.
    return all && anIndex;
}

// A copy of the file as it was, beside it, under a name no earlier copy has.
std::filesystem::path keepCopy(const std::filesystem::path& file) {
    auto copy = file;
    copy += ".before-repair";
    std::error_code error;
    // If "db.sqlite.before-repair" exists, ".before-repair.1", ".2" and so on are tried up to 999.
    // copy_options::none then makes copy_file throw rather than overwrite a name still taken.
    for (int n = 1; std::filesystem::exists(copy, error) && n < 1000; ++n) {
        copy = file;
        copy += ".before-repair." + std::to_string(n);
    }
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::none);
    // The error_code overload, so a failure to narrow the copy's mode does not stop the repair.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 error);
    return copy;
}

// Writes a new file from the rows of every table, each index built again from them (never
// copied from its damaged pages), and puts it in the file's place; the file as it was is kept
// beside it.
void rebuildFromRows(const std::filesystem::path& file) {
    // The copy comes first; if it cannot be made, the exception leaves the file untouched.
    keepCopy(file);
    auto fresh = file;
    fresh += ".rebuilt";
    std::error_code error;
    // A ".rebuilt" file left by an earlier attempt is removed so the new file starts empty; a
    // missing one is no error.
    std::filesystem::remove(fresh, error);
    {
        // The scope closes this connection before the file is renamed into place.
        SQLite::Database db(fresh.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Statement attach(db, "ATTACH DATABASE ? AS damaged");
        attach.bind(1, file.string());
        attach.exec();
        // The schema version number is carried over to the new file.
        db.exec("PRAGMA user_version = " +
                std::to_string(db.execAndGet("PRAGMA damaged.user_version").getInt64()));
        db.exec("BEGIN");
        std::vector<std::pair<std::string, std::string>> tables;
        std::vector<std::string> later;
        {
            // ORDER BY rowid keeps the order of creation. SQLite's own objects (sqlite_%) and
            // entries without SQL are skipped, since SQLite makes those itself. Tables are made
            // and filled first; indexes, triggers and views follow in `later`, so each index is
            // built from the copied rows.
            SQLite::Statement schema(db, "SELECT type, name, sql FROM damaged.sqlite_schema WHERE sql IS NOT NULL "
                                         "AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
            while (schema.executeStep()) {
                const std::string type = schema.getColumn(0).getString();
                if (type == "table") {
                    tables.emplace_back(schema.getColumn(1).getString(), schema.getColumn(2).getString());
                } else {
                    later.push_back(schema.getColumn(2).getString());
                }
            }
        }
        // Embedded double quotes are doubled: my"t becomes "my""t".
        auto quoted = [](const std::string& name) {
            std::string text = "\"";
            for (char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
            return text + "\"";
        };
        for (const auto& [name, sql] : tables) {
            db.exec(sql);
            // A condition keeps SQLite from copying the table's pages as they are; the rows are
            // read from the table itself, never through an index.
            db.exec("INSERT INTO main." + quoted(name) + " SELECT * FROM damaged." + quoted(name) +
                    " NOT INDEXED WHERE 1");
        }
        // If the damaged file has sqlite_sequence, one of its tables uses AUTOINCREMENT, so
        // re-creating that table made main.sqlite_sequence too. Its counters are replaced so new
        // ids continue from the old ones.
        if (db.execAndGet("SELECT count(*) FROM damaged.sqlite_schema WHERE name = 'sqlite_sequence'").getInt() > 0) {
            db.exec("DELETE FROM main.sqlite_sequence");
            db.exec("INSERT INTO main.sqlite_sequence SELECT * FROM damaged.sqlite_sequence");
        }
        for (const auto& sql : later) db.exec(sql);
        db.exec("COMMIT");
        db.exec("DETACH DATABASE damaged");
    }
    std::filesystem::permissions(fresh, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 error);
    // The old file's WAL, shared-memory and rollback journal files are removed before the rename,
    // so they are not taken as the new file's.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        auto journal = file;
        journal += suffix;
        std::filesystem::remove(journal, error);
    }
    std::filesystem::rename(fresh, file);
}

// One definition serves both createTable and addColumnIfMissing, so new and upgraded tables get
// the same NOT NULL column with default 0.
ColumnDefinition pinColumn() { return ColumnDefinition("is_pinned", Type::boolean).notNull().defaults(0); }

}  // namespace

std::shared_ptr<DatabaseManager> DatabaseManager::open(const std::string& profileId) {
    auto& managers = cache();
    // A later call for the same id shares this manager and its queue.
    if (auto found = managers.find(profileId); found != managers.end()) return found->second;
    // If the constructor throws, nothing is cached, so the next call tries to open again.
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
    // An unknown profile is refused before any folder or file is made.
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
        auto first = queue->read([](DatabaseConnection& db) { return db.quickCheck(); });
        // quickCheck gives nothing for a sound file, so the usual path returns here.
        if (!first) return queue;
        std::vector<std::string> findings;
        try {
            findings = quickCheckFindings(*queue);
        } catch (const std::exception&) {
            // Damage the check itself cannot get past is not an index's alone.
        }
        if (!onlyIndexesDamaged(*queue, findings)) {
            failInitialization(profileId, "the database file is damaged (" + *first + ")");
        }
        // This is the only reference to the queue, so the connection goes before the file is
        // copied and replaced.
        queue.reset();
        rebuildFromRows(file);
        Logger::shared().error("[Database] Rebuilt the damaged indexes of " + file.string() + " (" + *first +
                               "); the file as it was is kept beside it");
        queue = std::make_shared<DatabaseQueue>(file);
        // If the rebuilt file still fails, opening is refused; the copy kept beside it remains.
        if (auto left = queue->read([](DatabaseConnection& db) { return db.quickCheck(); })) {
            failInitialization(profileId, "the database file is damaged (" + *left + ")");
        }
        return queue;
    } catch (const DatabaseOpenError&) {
        // Rethrown as is, so its message is not wrapped twice. Filesystem and SQLite errors get
        // the profile prefix below.
        throw;
    } catch (const std::exception& error) {
        failInitialization(profileId, error.what());
    }
}

// dbQueue_ is declared before the repositories, so openQueue has run before each repository
// receives the queue.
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
        // All tables are created or upgraded in this single write.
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
    // Adds is_pinned to a gem table that lacks it; a newly made table already has it.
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
    // Adds the color column to a folder table that lacks it.
    db.addColumnIfMissing(BookmarkFolder::databaseTableName,
                          ColumnDefinition(BookmarkFolder::Columns::color, Type::text));

    BookmarkedChatRepository::createTable(db);
    Logger::shared().info("Database tables created/verified successfully.");
}

}  // namespace tavrin

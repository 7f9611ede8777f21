/*
 * Checks the SQLite file that DatabaseManager creates or opens for a profile: its table order,
 * column shapes, indexes and journal mode; where each profile's file lives; how managers are
 * cached per profile; that reopening a current file leaves its bytes alone; and that older files
 * gain missing columns while keeping their rows. Unknown profiles and unreadable or damaged files
 * must end the process with code 1 and a message, checked with death tests. The currentSchema
 * table serves both the fresh-file test and the old-file cases.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <SQLiteCpp/Database.h>

#include "DatabaseTestSupport.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin::testing {
namespace {

// Reads the file in binary mode so that byte-for-byte comparisons catch any write, including
// changes to the header.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The expected columns of each table, with the tables in creation order. Each string gives a
// column's name, declared type, NOT NULL flag, default and primary-key position, in declaration
// order. Changing the schema means changing this table, which the old-file cases also use to check
// an upgraded table.
const std::vector<std::pair<std::string, std::vector<std::string>>> currentSchema = {
    {"gem",
     {"gem_id TEXT notnull=0 default=NULL pk=1", "title TEXT notnull=1 default=NULL pk=0",
      "position INTEGER notnull=1 default=NULL pk=0", "is_pinned BOOLEAN notnull=1 default=0 pk=0"}},
    {"gem_shortcut",
     {"id INTEGER notnull=0 default=NULL pk=1", "gem_id TEXT notnull=1 default=NULL pk=0",
      "shortcut_key TEXT notnull=0 default=NULL pk=0"}},
    {"workspace",
     {"id INTEGER notnull=0 default=NULL pk=1", "name TEXT notnull=1 default=NULL pk=0",
      "urls TEXT notnull=1 default=NULL pk=0", "is_pinned BOOLEAN notnull=1 default=0 pk=0"}},
    {"slash_command",
     {"id INTEGER notnull=0 default=NULL pk=1", "name TEXT notnull=1 default=NULL pk=0",
      "filePath TEXT notnull=1 default=NULL pk=0"}},
    {"bookmark_folder",
     {"id INTEGER notnull=0 default=NULL pk=1", "name TEXT notnull=1 default=NULL pk=0",
      "date_created DATETIME notnull=1 default=NULL pk=0", "color TEXT notnull=0 default=NULL pk=0"}},
    {"bookmarked_chat",
     {"id INTEGER notnull=0 default=NULL pk=1", "conversation_id TEXT notnull=1 default=NULL pk=0",
      "title TEXT notnull=1 default=NULL pk=0", "url TEXT notnull=1 default=NULL pk=0",
      "shortcut_key TEXT notnull=0 default=NULL pk=0", "date_bookmarked DATETIME notnull=1 default=NULL pk=0",
      "is_pinned BOOLEAN notnull=1 default=0 pk=0", "folder_id INTEGER notnull=0 default=NULL pk=0"}},
};

using SchemaTest = DatabaseTest;

TEST_F(SchemaTest, NewProfileFileHoldsExactlyTheSixTablesInOrder) {
    ASSERT_TRUE(std::filesystem::exists(defaultDatabasePath()));
    // Ordering sqlite_master by rowid gives creation order, and the NOT LIKE filter drops SQLite's
    // internal tables such as sqlite_sequence, which AUTOINCREMENT creates.
    EXPECT_EQ(texts("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"),
              (std::vector<std::string>{"gem", "gem_shortcut", "workspace", "slash_command", "bookmark_folder",
                                        "bookmarked_chat"}));
    for (const auto& [table, columns] : currentSchema) {
        EXPECT_EQ(describeColumns(defaultDatabasePath(), table), columns) << table;
    }
    // Only the automatic indexes of keys and UNIQUE columns; no triggers or views.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('trigger', 'view') OR "
                      "(type = 'index' AND sql IS NOT NULL)"),
              0);
    // "folder_id" came by ALTER: the CREATE statement of the table does not name it.
    auto created = texts("SELECT sql FROM sqlite_master WHERE name = 'bookmarked_chat'");
    ASSERT_EQ(created.size(), 1u);
    // This holds when the first occurrence of the quoted name followed by INTEGER is also the last
    // occurrence of the quoted name, or when neither appears and both are npos.
    EXPECT_EQ(created[0].find("\"folder_id\" INTEGER"), created[0].rfind("\"folder_id\""));
    // The rollback journal in delete mode is also what the death test further down relies on when
    // it checks that no "-journal" file was left.
    EXPECT_EQ(texts("PRAGMA journal_mode"), std::vector<std::string>{"delete"});
}

TEST_F(SchemaTest, OtherProfilesKeepTheirFileInTheirOwnFolder) {
    testing::sharedProfiles().createProfile("Work", "briefcase");
    // The profile just created is taken to be the last entry of profiles().
    const auto id = testing::sharedProfiles().profiles().back().id;
    auto work = DatabaseManager::forProfile(testing::sharedProfiles(), id);
    // Non-default profiles get Profiles/<id>/db.sqlite under the app data folder, whereas the
    // default profile's file sits directly in that folder.
    EXPECT_EQ(work->dbQueue()->path(), xdg.appData() / "Profiles" / id / "db.sqlite");
    EXPECT_TRUE(std::filesystem::exists(work->dbQueue()->path()));
    // Each profile has its own queue, so writes to one profile never go through another's
    // connection.
    EXPECT_NE(work->dbQueue(), manager->dbQueue());
}

TEST_F(SchemaTest, ManagersAreCachedPerProfileUntilRemoved) {
    EXPECT_EQ(DatabaseManager::forProfile(testing::sharedProfiles(), defaultProfileId()), manager);
    // Removing an id that has no cached entry leaves the default profile's manager cached, so the
    // same pointer comes back.
    DatabaseManager::removeCached("00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(DatabaseManager::forProfile(testing::sharedProfiles(), defaultProfileId()), manager);
    DatabaseManager::removeCached(defaultProfileId());
    auto reopened = DatabaseManager::forProfile(testing::sharedProfiles(), defaultProfileId());
    // Once its entry is removed, forProfile builds a new manager, while the old one stays usable
    // through the test's reference.
    EXPECT_NE(reopened, manager);
    // Both handles work on the same file.
    manager->slashCommandRepository().save(SlashCommand{std::nullopt, "one", "one.txt"});
    // A row saved through the old manager is read through the new one, so both have the same file
    // open.
    EXPECT_EQ(reopened->slashCommandRepository().fetchAll().size(), 1u);
}

TEST_F(SchemaTest, DeletingAProfileDropsItsCachedManager) {
    testing::sharedProfiles().createProfile("Temp", "star");
    const auto id = testing::sharedProfiles().profiles().back().id;
    // A weak_ptr keeps the test from owning the manager, so it expires only when the cache drops
    // its own reference.
    std::weak_ptr<DatabaseManager> weak = DatabaseManager::forProfile(testing::sharedProfiles(), id);
    ASSERT_FALSE(weak.expired());
    testing::sharedProfiles().deleteProfile(id, {});
    EXPECT_TRUE(weak.expired());
}

TEST_F(SchemaTest, ReopeningACurrentFileChangesNothing) {
    manager->workspaceRepository().save(Workspace{std::nullopt, "Research", {"https://a.example/x"}, true});
    // sync is called inside a write closure, on the connection the queue hands it.
    manager->gemRepository().dbQueue()->write([&](DatabaseConnection& db) {
        manager->gemRepository().sync(db, {{"aaaaaaaaaaaa", "Writer"}});
    });
    // Both the test's reference and the cache must be dropped so that the file is closed before it
    // is read, and so that forProfile runs the opening code again instead of returning the cached
    // manager.
    manager.reset();
    DatabaseManager::removeAllCachedForTesting();
    const auto before = readBytes(defaultDatabasePath());

    manager = DatabaseManager::forProfile(testing::sharedProfiles(), defaultProfileId());
    // Identical bytes show that opening a file already at the current schema wrote nothing, not
    // even a header update.
    EXPECT_EQ(readBytes(defaultDatabasePath()), before);
}

// Files written by earlier versions lack some columns; opening adds them and keeps the rows.
struct OldFileCase {
    // Becomes the suffix of the generated test name through the lambda at the end of
    // INSTANTIATE_TEST_SUITE_P.
    const char* name;
    const char* table;
    const char* createSQL;
    const char* insertSQL;
    const char* checkSQL;  // reads the added column of the one old row
    // Compared with the checkSQL result, where the text "NULL" stands for an SQL NULL.
    const char* expected;
};

// Uses its own TempXdg instead of DatabaseTest, so no manager has created a file before the old
// one is written.
class OldFileTest : public ::testing::TestWithParam<OldFileCase> {
protected:
    TempXdg xdg;
};

TEST_P(OldFileTest, GainsMissingColumnsAndKeepsRows) {
    const auto& c = GetParam();
    const auto id = testing::sharedProfiles().defaultProfile().id;
    // The default profile's file lives directly in the app data folder, so the manager will open
    // the file written here.
    const auto path = xdg.appData() / "db.sqlite";
    {
        // The inner scope closes the SQLite handle before the manager opens the same file.
        std::filesystem::create_directories(path.parent_path());
        SQLite::Database file(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        file.exec(c.createSQL);
        file.exec(c.insertSQL);
    }
    auto opened = DatabaseManager::forProfile(testing::sharedProfiles(), id);
    // Only the case's table is compared; the manager creates the other tables fresh.
    for (const auto& [table, columns] : currentSchema) {
        if (table == c.table) {
            EXPECT_EQ(describeColumns(path, table), columns);
        }
    }
    SQLite::Database file(path.string(), SQLite::OPEN_READONLY);
    // Exactly one row must survive the upgrade, namely the one the case inserted.
    EXPECT_EQ(file.execAndGet(std::string("SELECT COUNT(*) FROM ") + c.table).getInt(), 1);
    auto value = file.execAndGet(c.checkSQL);
    EXPECT_EQ(value.isNull() ? std::string("NULL") : value.getString(), c.expected);
    // Dropping both references makes a later forProfile call for this id build a new manager
    // instead of returning this one.
    opened.reset();
    DatabaseManager::removeAllCachedForTesting();
}

// The expected values show the upgrade: is_pinned reads 0 on old rows, while color and folder_id
// read NULL (folder_id is shown as 'none' through IFNULL).
INSTANTIATE_TEST_SUITE_P(
    Schema, OldFileTest,
    ::testing::Values(
        OldFileCase{"GemWithoutPin", "gem",
                    "CREATE TABLE gem (gem_id TEXT PRIMARY KEY, title TEXT NOT NULL, position INTEGER NOT NULL)",
                    "INSERT INTO gem VALUES ('abcdefabcdef', 'Coder', 3)",
                    "SELECT title || '/' || position || '/' || is_pinned FROM gem", "Coder/3/0"},
        OldFileCase{"WorkspaceWithoutPin", "workspace",
                    "CREATE TABLE workspace (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, urls "
                    "TEXT NOT NULL)",
                    "INSERT INTO workspace (name, urls) VALUES ('W', '[]')",
                    "SELECT name || '/' || is_pinned FROM workspace", "W/0"},
        OldFileCase{"FolderWithoutColor", "bookmark_folder",
                    "CREATE TABLE bookmark_folder (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                    "date_created DATETIME NOT NULL)",
                    "INSERT INTO bookmark_folder (name, date_created) VALUES ('F', '2024-01-02 03:04:05.006')",
                    "SELECT color FROM bookmark_folder", "NULL"},
        OldFileCase{
            "BookmarkWithoutPinOrFolder", "bookmarked_chat",
            "CREATE TABLE bookmarked_chat (id INTEGER PRIMARY KEY AUTOINCREMENT, conversation_id TEXT NOT NULL UNIQUE, "
            "title TEXT NOT NULL, url TEXT NOT NULL, shortcut_key TEXT, date_bookmarked DATETIME NOT NULL)",
            "INSERT INTO bookmarked_chat (conversation_id, title, url, shortcut_key, date_bookmarked) "
            "VALUES ('0123456789abcdef', 'Chat', '/app/0123456789abcdef', '4', '2024-01-02 03:04:05.006')",
            "SELECT title || '/' || shortcut_key || '/' || is_pinned || '/' || IFNULL(folder_id, 'none') FROM "
            "bookmarked_chat",
            "Chat/4/0/none"}),
    [](const ::testing::TestParamInfo<OldFileCase>& param) { return std::string(param.param.name); });

// Failures that stop the program. Death tests re-run the test in a child process, which
// takes over the parent's temporary home through the environment.
class DatabaseFatalTest : public ::testing::Test {
protected:
    // When this variable is set, the process is the child of a death test and must reuse the
    // parent's home.
    static constexpr const char* homeVariable = "TAVRIN_DATABASE_DEATH_HOME";

    // With the threadsafe style, the child re-runs the test binary, so SetUp runs again there. The
    // parent makes a temporary home and exports its root. The child points the three XDG variables
    // at that root and resets the shared profiles, so it opens the same files the parent prepared.
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* home = std::getenv(homeVariable)) {
            root_ = home;
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
            setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
            testing::resetSharedProfiles();
        } else {
            xdg_ = std::make_unique<TempXdg>();
            root_ = xdg_->root();
            setenv(homeVariable, root_.c_str(), 1);
        }
    }

    // Clears the variable so that a later test in the same process does not act as a child.
    void TearDown() override { unsetenv(homeVariable); }

    // The default profile's database file goes directly in this folder.
    std::filesystem::path appData() const { return root_ / "data" / "org.tavrin.Tavrin"; }

    // Set only in the parent; in the child it stays null and root_ comes from the environment.
    std::unique_ptr<TempXdg> xdg_;
    std::filesystem::path root_;
};

TEST_F(DatabaseFatalTest, UnknownProfileStopsTheProgram) {
    EXPECT_EXIT(DatabaseManager::forProfile(testing::sharedProfiles(), "6F9619FF-8B86-D011-B42D-00CF4FC964FF"),
                ::testing::ExitedWithCode(1), "Profile not found for id: 6F9619FF-8B86-D011-B42D-00CF4FC964FF");
}

TEST_F(DatabaseFatalTest, FileThatIsNoDatabaseStopsTheProgramAndStaysUntouched) {
    const auto id = testing::sharedProfiles().defaultProfile().id;
    const auto path = appData() / "db.sqlite";
    std::filesystem::create_directories(path.parent_path());
    // One page-sized run of a single repeated byte, which carries no SQLite header.
    const std::string garbage(4096, '\x5a');
    std::ofstream(path, std::ios::binary) << garbage;

    EXPECT_EXIT(DatabaseManager::forProfile(testing::sharedProfiles(), id), ::testing::ExitedWithCode(1),
                "Failed to initialize database for profile " + id + ": .*not a database");
    // Both the unchanged bytes and the missing rollback journal show that nothing was written
    // before the process stopped.
    EXPECT_EQ(readBytes(path), garbage);
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-journal"));
}

TEST_F(DatabaseFatalTest, ADamagedPageStopsTheProgramBeforeAnythingIsWritten) {
    const auto id = testing::sharedProfiles().defaultProfile().id;
    const auto path = appData() / "db.sqlite";
    // The child of the death test finds the file its parent damaged.
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(path.parent_path());
        {
            // A sound file of a few pages, written by an earlier run.
            SQLite::Database db(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE filler (id INTEGER PRIMARY KEY, text TEXT)");
            // 200 rows of 80 hex characters fill more than three pages at SQLite's default
            // 4096-byte page size, which the assertion below checks.
            for (int i = 0; i < 200; ++i) db.exec("INSERT INTO filler (text) VALUES (hex(randomblob(40)))");
        }
        auto sound = readBytes(path);
        ASSERT_GE(sound.size(), 3u * 4096u);
        // Zeroes the third page (bytes 8192 to 12287) and keeps the first page, so the header
        // still reads as a database and the damage is found only in the page contents.
        std::fill(sound.begin() + 2 * 4096, sound.begin() + 3 * 4096, '\0');
        std::ofstream(path, std::ios::binary | std::ios::trunc) << sound;
    }
    // Read in both the parent and the child, so that each can compare the file after forProfile
    // has tried to open it.
    const auto bytes = readBytes(path);

    EXPECT_EXIT(DatabaseManager::forProfile(testing::sharedProfiles(), id), ::testing::ExitedWithCode(1),
                "Failed to initialize database for profile " + id + ": the database file is damaged");
    EXPECT_EQ(readBytes(path), bytes);
}

}  // namespace
}  // namespace tavrin::testing

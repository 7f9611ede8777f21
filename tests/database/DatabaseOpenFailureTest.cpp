/*
 * Covers opening a profile's database when the file is damaged, when only an index is damaged, and
 * when the file is new. Each test runs in a TempXdg home, with DatabaseManager's cache and the
 * shared ProfileManager reset before and after, so an opened manager or profile list never carries
 * across tests. A failed switch reaches listeners through ProfileManager's switch-failed signal,
 * which is delivered on the main loop. Repairs and file contents are checked through separate
 * SQLite connections and readBytes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>

#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode avoids newline translation, so the bytes compare exactly; a missing file yields an
// empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DatabaseOpenFailureTest : public ::testing::Test {
protected:
    // Clearing in both SetUp and TearDown means a test neither starts from nor leaves behind
    // cached managers or profiles.
    void SetUp() override {
        DatabaseManager::removeAllCachedForTesting();
        ProfileManager::resetSharedForTesting();
    }
    void TearDown() override {
        DatabaseManager::removeAllCachedForTesting();
        ProfileManager::resetSharedForTesting();
    }
    TempXdg xdg;
    LogCapture logs;
};

// Switching to a profile whose database is damaged keeps the user where they were and says why;
// the program goes on.
TEST_F(DatabaseOpenFailureTest, ASwitchToADamagedProfileFailsAndKeepsTheActiveProfile) {
    auto& profiles = ProfileManager::shared();
    ASSERT_TRUE(profiles.createProfile("Work", "briefcase"));
    // The created profile is read at index 1.
    const std::string work = profiles.profiles()[1].id;
    const std::string start = profiles.activeProfileId();
    const auto file = profiles.directoryForProfile(work) / "db.sqlite";
    // 4096 copies of one byte, which cannot form a database header.
    const std::string garbage(4096, '\x5a');
    std::ofstream(file, std::ios::binary) << garbage;

    std::optional<std::pair<std::string, std::string>> failure;
    profiles.signalSwitchFailed().connect(
        [&](const std::string& name, const std::string& reason) { failure.emplace(name, reason); });
    int posts = 0;
    // Counts active-profile notifications; a failed switch must post none.
    auto observer = NotificationCenter::defaultCenter().observe(notifications::activeProfileDidChange, [&] { ++posts; });
    profiles.switchProfile(work);
    // The failure arrives through the main loop, so the loop runs until the signal fires; the
    // ASSERT stops the test if it never does.
    ASSERT_TRUE(runMainLoopUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->first, "Work");
    // The reason carries SQLite's "not a database" wording.
    EXPECT_NE(failure->second.find("not a database"), std::string::npos) << failure->second;
    EXPECT_EQ(profiles.activeProfileId(), start);
    EXPECT_EQ(posts, 0);
    // The damaged file is left byte for byte as it was.
    EXPECT_EQ(readBytes(file), garbage);
    EXPECT_THROW(DatabaseManager::open(work), DatabaseOpenError);
}

// Damage to an index only (the rows are whole) is repaired from the rows at opening, after a
// copy of the file as it was is kept beside it.
TEST_F(DatabaseOpenFailureTest, DamageToAnIndexOnlyIsRepairedAfterACopyIsKept) {
    auto& profiles = ProfileManager::shared();
    const std::string id = profiles.defaultProfile().id;
    const auto file = profiles.directoryForProfile(id) / "db.sqlite";
    {
        // A database of an earlier run, with an index whose first page was lost.
        DatabaseManager::open(id);
        // The first open builds the schema, including the gem table used below. The cache is then
        // dropped so that the later open reads the file again.
        DatabaseManager::removeAllCachedForTesting();
        long long root = 0;
        long long pageSize = 0;
        {
            SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
            db.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)");
            db.exec("CREATE INDEX notes_text ON notes (text)");
            // 2000 rows with 100-digit zero-padded text, so the index spans several pages.
            db.exec("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
                    "INSERT INTO notes (text) SELECT printf('%0100d', x) FROM n");
            db.exec("INSERT INTO gem (gem_id, title, position) VALUES ('a1b2c3d4e5f6', 'Writer', 0)");
            // rootpage is 1-based, so page n starts at byte (n-1)×pageSize; root 5 with 4096-byte
            // pages starts at 16384.
            root = db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'notes_text'").getInt64();
            pageSize = db.execAndGet("PRAGMA page_size").getInt64();
        }
        // Opening with both in and out overwrites in place, without truncating the file.
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp((root - 1) * pageSize);
        const std::string zeros(static_cast<std::size_t>(pageSize), '\0');
        bytes.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    {
        SQLite::Database check(file.string(), SQLite::OPEN_READONLY);
        // A precondition: the damage must be visible before the repair is tested.
        ASSERT_NE(check.execAndGet("PRAGMA quick_check").getString(), "ok") << "the index is not damaged";
    }
    const std::string before = readBytes(file);

    auto manager = DatabaseManager::open(id);
    ASSERT_TRUE(manager);
    // The copy sits beside the file as "db.sqlite.before-repair" and must equal the bytes from
    // before opening.
    EXPECT_EQ(readBytes(file.string() + ".before-repair"), before);
    ASSERT_EQ(manager->gemRepository().fetchAll().size(), 1u);
    SQLite::Database check(file.string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(check.execAndGet("PRAGMA integrity_check").getString(), "ok");
    // INDEXED BY forces the query through the rebuilt index, which must reach all 2000 rows.
    EXPECT_EQ(check.execAndGet("SELECT count(*) FROM notes INDEXED BY notes_text WHERE text > ''").getInt(), 2000);
    EXPECT_TRUE(logs.containsText("Rebuilt the damaged indexes"));
}

TEST_F(DatabaseOpenFailureTest, ANewDatabaseAndItsJournalAreTheUsersAlone) {
    // Under umask 022, files are created group- and world-readable, so the owner-only result below
    // has to come from the opening code itself. The previous mask is restored afterwards.
    const mode_t previous = ::umask(022);
    auto& profiles = ProfileManager::shared();
    ASSERT_TRUE(profiles.createProfile("Work", "briefcase"));
    const std::string work = profiles.profiles()[1].id;
    auto manager = DatabaseManager::open(work);
    manager->gemRepository().fetchAll();
    ::umask(previous);
    const auto folder = profiles.directoryForProfile(work);
    for (const auto& entry : fs::directory_iterator(folder)) {
        // rfind with position 0 is a starts-with test, matching db.sqlite and any side files named
        // after it.
        if (entry.path().filename().string().rfind("db.sqlite", 0) != 0) continue;
        // Only permission bits are compared, and they must be exactly owner read and write.
        EXPECT_EQ(entry.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << entry.path();
    }
}

}  // namespace
}  // namespace tavrin::testing

/*
 * Tests the database access layer. DatabaseDate turns time points into UTC texts with milliseconds
 * and reads such texts back, whatever the process time zone. DatabaseQueue tests cover commit and
 * rollback, waiting on another connection's read, read-only reads, refusal of nested use, bound
 * arguments, and repository fetches that leave out rows they cannot read. ScopedTimeZone sets TZ
 * for a scope and puts back the old value. The queue tests use the DatabaseTest fixture's manager
 * and its exec, texts and integer helpers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>

#include "DatabaseTestSupport.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono;

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The value is copied, since a later setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        // tzset makes the C library read TZ again; without it the change might not take effect.
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(DatabaseDateTest, WritesUTCWithMillisecondsWhateverTheTimeZone) {
    // The 987 microseconds are cut by floor, leaving .123.
    const auto instant = sys_days{year{2024} / February / 29} + hours{23} + minutes{59} + seconds{58} +
                         milliseconds{123} + microseconds{987};
    // A leap day at 23:59 falls on another date in each of these zones, so any use of local time
    // would change the text.
    for (const char* zone : {"UTC", "Pacific/Chatham", "America/St_Johns", "Asia/Kolkata"}) {
        ScopedTimeZone tz(zone);
        EXPECT_EQ(DatabaseDate::format(floor<milliseconds>(instant)), "2024-02-29 23:59:58.123") << zone;
        EXPECT_EQ(DatabaseDate::parse("2024-02-29 23:59:58.123"), floor<milliseconds>(instant)) << zone;
    }
    // An instant before 1970 still writes its milliseconds as .005.
    EXPECT_EQ(DatabaseDate::format(sys_days{year{1969} / December / 31} + hours{23} + milliseconds{5}),
              "1969-12-31 23:00:00.005");
}

TEST(DatabaseDateTest, ReadsOnlyDateTexts) {
    const auto base = sys_days{year{2023} / January / 5} + hours{6} + minutes{7} + seconds{8};
    struct Case {
        const char* text;
        std::optional<DatabaseDate::TimePoint> expected;
    };
    // Traced: "T" is accepted in place of the space, a trailing "Z" is accepted, ".5" means 500 ms
    // and digits past three are cut; a February 30, a date alone, a bare dot and trailing text are
    // all refused.
    const Case cases[] = {
        {"2023-01-05 06:07:08.009", base + milliseconds{9}},
        {"2023-01-05T06:07:08", base},
        {"2023-01-05 06:07:08.5Z", base + milliseconds{500}},
        {"2023-01-05 06:07:08.123456789", base + milliseconds{123}},
        {"2023-02-30 06:07:08.000", std::nullopt},
        {"2023-01-05", std::nullopt},
        {"yesterday", std::nullopt},
        {"2023-01-05 06:07:08.", std::nullopt},
        {"2023-01-05 06:07:08.000 extra", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DatabaseDate::parse(c.text), c.expected) << c.text;
}

using DatabaseQueueTest = DatabaseTest;

TEST_F(DatabaseQueueTest, WriteCommitsOnReturnAndRollsBackWhenTheBlockThrows) {
    auto& queue = *manager->dbQueue();
    queue.write([](DatabaseConnection& db) {
        db.execute("INSERT INTO slash_command (name, filePath) VALUES (?, ?)", {"kept", "kept.txt"});
    });
    // The throw rolls back the insert of "lost".
    EXPECT_THROW(queue.write([](DatabaseConnection& db) {
        db.execute("INSERT INTO slash_command (name, filePath) VALUES (?, ?)", {"lost", "lost.txt"});
        throw std::runtime_error("caller failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(texts("SELECT name FROM slash_command"), std::vector<std::string>{"kept"});

    // A failing statement reaches the caller as a constraint error and undoes the whole write.
    try {
        queue.write([](DatabaseConnection& db) {
            db.execute("INSERT INTO slash_command (name, filePath) VALUES (?, ?)", {"other", "o.txt"});
            // "kept" is taken, so this insert fails, and "other" from the same write is undone
            // too.
            db.execute("INSERT INTO slash_command (name, filePath) VALUES (?, ?)", {"kept", "k.txt"});
        });
        FAIL() << "expected a constraint error";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.isConstraintViolation());
        EXPECT_NE(error.message().find("UNIQUE constraint failed: slash_command.name"), std::string::npos);
    }
    EXPECT_EQ(texts("SELECT name FROM slash_command"), std::vector<std::string>{"kept"});
}

TEST_F(DatabaseQueueTest, AWriteWaitsForAnotherProgramsReadInsteadOfFailing) {
    auto& queue = *manager->dbQueue();
    // Another program (a backup, a database browser) reads the file while the user saves.
    SQLite::Database other(defaultDatabasePath().string(), SQLite::OPEN_READONLY);
    other.exec("BEGIN");
    SQLite::Statement reading(other, "SELECT COUNT(*) FROM slash_command");
    ASSERT_TRUE(reading.executeStep());
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reading.reset();
        other.exec("COMMIT");
    });
    EXPECT_NO_THROW(queue.write([](DatabaseConnection& db) {
        db.execute("INSERT INTO slash_command (name, filePath) VALUES (?, ?)", {"saved", "saved.txt"});
    }));
    reader.join();
    EXPECT_EQ(texts("SELECT name FROM slash_command"), std::vector<std::string>{"saved"});
}

TEST_F(DatabaseQueueTest, ReadIsReadOnlyAndTheQueueIsNotReentrant) {
    auto& queue = *manager->dbQueue();
    EXPECT_THROW(queue.read([](DatabaseConnection& db) {
        db.execute("INSERT INTO slash_command (name, filePath) VALUES ('x', 'x.txt')");
    }),
                 DatabaseError);
    // A read nested inside a write is refused instead of run.
    EXPECT_THROW(queue.write([&](DatabaseConnection&) { queue.read([](DatabaseConnection&) {}); }), DatabaseError);
    // The queue is usable again afterwards, and writes work.
    queue.write(
        [](DatabaseConnection& db) { db.execute("INSERT INTO slash_command (name, filePath) VALUES ('y', 'y')"); });
    // The count of 1 shows "y" was written and that none of the refused statements left a row.
    EXPECT_EQ(queue.read([](DatabaseConnection& db) { return db.fetchCount<SlashCommand>(); }), 1);
}

TEST_F(DatabaseQueueTest, ArgumentsAreBoundNeverSpliced) {
    const std::string hostile = "x'); DROP TABLE gem; --";
    manager->slashCommandRepository().save(SlashCommand{std::nullopt, hostile, "a\"b.txt"});
    auto commands = manager->slashCommandRepository().fetchAll();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].name, hostile);
    // The gem table still exists, so the name was bound as a value and never run.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM sqlite_master WHERE name = 'gem'"), 1);
    // A statement with a parameter but no argument fails.
    EXPECT_THROW(manager->dbQueue()->read([](DatabaseConnection& db) { db.execute("SELECT ?", {}); }), DatabaseError);
}

TEST_F(DatabaseQueueTest, UnreadableRowsAreLeftOutOfTheFetch) {
    exec(
        "INSERT INTO bookmarked_chat (conversation_id, title, url, shortcut_key, date_bookmarked) VALUES ('c', 't', "
        "'/app/c', '1', 'soon')");
    // "soon" is not a date, so the row is left out and its shortcut finds nothing.
    EXPECT_TRUE(manager->bookmarkedChatRepository().fetchAll().empty());
    EXPECT_FALSE(manager->bookmarkedChatRepository().bookmarkForShortcutKey("1").has_value());
    // A valid date with an is_pinned of 'maybe' is still left out.
    exec("UPDATE bookmarked_chat SET date_bookmarked = '2024-01-01 00:00:00.000', is_pinned = 'maybe'");
    EXPECT_TRUE(manager->bookmarkedChatRepository().fetchAll().empty());
    exec("UPDATE bookmarked_chat SET is_pinned = 7");
    // 7 reads as pinned.
    EXPECT_TRUE(manager->bookmarkedChatRepository().fetchAll().at(0).isPinned);
}

}  // namespace
}  // namespace tavrin::testing

/*
 * Checks how dates far from today and rows that cannot be read are handled. DatabaseDate must
 * round-trip text across the whole four-digit year range. Repositories must skip a damaged row,
 * keep serving the others, and log the row's table and key without its contents. Rows are planted
 * with raw SQL through the fixture's exec and then read through the repositories, with LogCapture
 * collecting what gets logged.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/LogCapture.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono;

TEST(DatabaseDateRangeTest, EveryFourDigitYearReadsAndWritesBackUnchanged) {
    for (const char* text : {"0001-01-01 00:00:00.000", "1012-03-01 12:34:08.122", "1677-09-21 00:12:43.145",
                             "2262-04-11 23:47:16.855", "9999-12-31 23:59:59.999"}) {
        auto parsed = DatabaseDate::parse(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        // The formatted text must match the input exactly, milliseconds included.
        EXPECT_EQ(DatabaseDate::format(*parsed), text);
    }
    // Parsing also accepts a 'T' between date and time, although format writes a space.
    EXPECT_EQ(DatabaseDate::parse("1012-03-01T12:34:08.122"),
              sys_days{year{1012} / March / 1} + hours{12} + minutes{34} + seconds{8} + milliseconds{122});
    // Ordering holds for year-one values too.
    EXPECT_LT(*DatabaseDate::parse("0001-01-01 00:00:00.000"), *DatabaseDate::parse("1754-08-30 00:00:00.000"));
}

class DamagedRowsTest : public DatabaseTest {
protected:
    // Collects log output written during each test so that it can be searched.
    LogCapture logs;
};

TEST_F(DamagedRowsTest, RenamingABookmarkKeepsADateFarFromToday) {
    exec(
        "INSERT INTO bookmarked_chat (conversation_id, title, url, date_bookmarked) "
        "VALUES ('0123456789abcdef', 'Old', '/app/0123456789abcdef', '0001-01-01 00:00:00.000')");
    manager->bookmarkedChatRepository().updateTitle("0123456789abcdef", "Renamed");
    // Reads the raw text, so any rewrite of the date during the rename would show here.
    EXPECT_EQ(texts("SELECT title || ' ' || date_bookmarked FROM bookmarked_chat"),
              std::vector<std::string>{"Renamed 0001-01-01 00:00:00.000"});
}

TEST_F(DamagedRowsTest, ABookmarkThatCannotBeReadIsSkippedAndTheOthersShow) {
    for (int i = 0; i < 40; ++i) {
        const std::string id = "c" + std::to_string(i);
        exec("INSERT INTO bookmarked_chat (conversation_id, title, url, date_bookmarked) VALUES ('" + id + "', 'Chat " +
             std::to_string(i) + "', '/app/" + id + "', '2024-01-02 03:04:05.006')");
    }
    // c7 gets a date that cannot be parsed and a title used as a marker that must not be logged.
    exec(
        "UPDATE bookmarked_chat SET date_bookmarked = 'yesterday', title = 'Secret title' WHERE conversation_id = "
        "'c7'");
    const auto id = integer("SELECT id FROM bookmarked_chat WHERE conversation_id = 'c7'");

    // Both the full list and a menu limit above 40 return the 39 readable rows.
    EXPECT_EQ(manager->bookmarkedChatRepository().fetchAll().size(), 39u);
    EXPECT_EQ(manager->bookmarkedChatRepository().fetchMenuSelection(100).size(), 39u);
    // The log names the table in quotes and the row's integer key.
    EXPECT_TRUE(logs.containsText("\"bookmarked_chat\" (key " + std::to_string(id) + ")"));
    // No log line may carry the stored bad value or the title.
    for (const auto& line : LogCapture::lines()) {
        EXPECT_EQ(line.find("yesterday"), std::string::npos) << line;
        EXPECT_EQ(line.find("Secret title"), std::string::npos) << line;
    }
}

TEST_F(DamagedRowsTest, AGemWithATextPositionIsSkippedAndSyncLeavesItAlone) {
    exec("INSERT INTO gem (gem_id, title, position, is_pinned) VALUES ('aaaaaaaaaaaa', 'Good', 1, 0)");
    exec("INSERT INTO gem (gem_id, title, position, is_pinned) VALUES ('bbbbbbbbbbbb', 'Bad', 'second', 0)");
    const auto& gems = manager->gemRepository();
    EXPECT_EQ(gems.fetchAll().size(), 1u);
    EXPECT_EQ(gems.fetchAllWithShortcuts().size(), 1u);
    // A text key is logged in quotes.
    EXPECT_TRUE(logs.containsText("\"gem\" (key \"bbbbbbbbbbbb\")"));

    // A sync that lists the damaged gem again neither fails nor writes over it.
    manager->dbQueue()->write([&](DatabaseConnection& db) {
        gems.sync(db, {{"bbbbbbbbbbbb", "Bad renamed"}, {"cccccccccccc", "New"}});
    });
    // The damaged gem keeps its title and text position. The new gem gets 2, one past the only
    // readable position.
    EXPECT_EQ(texts("SELECT gem_id || ' ' || title || ' ' || position FROM gem ORDER BY gem_id"),
              (std::vector<std::string>{"aaaaaaaaaaaa Good 1", "bbbbbbbbbbbb Bad second", "cccccccccccc New 2"}));
}

}  // namespace
}  // namespace tavrin::testing

/*
 * Implements the DatabaseTest fixture and describeColumns. SetUp gets a manager for the default
 * profile of the shared test profiles. TearDown releases it and clears DatabaseManager's cache so
 * that the next test opens the file afresh. exec writes through the manager's queue, while texts,
 * integer and describeColumns each open their own read-only connection to the file, so they see
 * only committed data.
 */
#include "DatabaseTestSupport.hpp"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin::testing {

void DatabaseTest::SetUp() { manager = DatabaseManager::forProfile(testing::sharedProfiles(), defaultProfileId()); }

void DatabaseTest::TearDown() {
    // The fixture's reference is dropped before the cache is cleared, so no holder is left in the
    // fixture.
    manager.reset();
    DatabaseManager::removeAllCachedForTesting();
}

std::string DatabaseTest::defaultProfileId() const { return testing::sharedProfiles().defaultProfile().id; }

void DatabaseTest::exec(const std::string& sql) const {
    manager->dbQueue()->write([&](DatabaseConnection& db) { db.execute(sql); });
}

std::vector<std::string> DatabaseTest::texts(const std::string& sql) const {
    SQLite::Database file(manager->dbQueue()->path().string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(file, sql);
    std::vector<std::string> values;
    while (query.executeStep()) values.push_back(query.getColumn(0).isNull() ? "NULL" : query.getColumn(0).getString());
    return values;
}

long long DatabaseTest::integer(const std::string& sql) const {
    SQLite::Database file(manager->dbQueue()->path().string(), SQLite::OPEN_READONLY);
    return file.execAndGet(sql).getInt64();
}

std::vector<std::string> describeColumns(const std::filesystem::path& path, const std::string& table) {
    SQLite::Database file(path.string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(file,
                            "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid");
    query.bind(1, table);
    std::vector<std::string> columns;
    while (query.executeStep()) {
        columns.push_back(query.getColumn(0).getString() + " " + query.getColumn(1).getString() +
                          " notnull=" + query.getColumn(2).getString() + " default=" +
                          (query.getColumn(3).isNull() ? std::string("NULL") : query.getColumn(3).getString()) +
                          " pk=" + query.getColumn(4).getString());
    }
    return columns;
}

}  // namespace tavrin::testing

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/database/ColumnDefinition.hpp"
#include "storage/database/DatabaseError.hpp"
#include "storage/database/DatabaseRecord.hpp"
#include "storage/database/DatabaseRow.hpp"
#include "storage/database/DatabaseValue.hpp"
#include "storage/database/RecordQuery.hpp"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace tavrin {

// The one open connection to a database file. Reached only inside a DatabaseQueue's read or
// write block. Every SQL text is fixed by the program (table and column names come from the
// record types); every value is a bound parameter. Errors are thrown as DatabaseError.
class DatabaseConnection {
public:
    // How long a statement waits for another connection's lock before it fails.
    static constexpr int busyTimeoutMilliseconds = 5000;

    using Arguments = std::vector<DatabaseValue>;
    using RowHandler = std::function<void(const DatabaseRow&)>;

    // Opens the file read-write, creating it when missing; no settings of our own.
    explicit DatabaseConnection(const std::filesystem::path& path);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // A raw statement with positional arguments; an absent value binds NULL.
    void execute(std::string_view sql, const Arguments& arguments = {});
    // A raw query; `handler` sees each row in turn.
    void forEachRow(std::string_view sql, const Arguments& arguments, const RowHandler& handler);
    // The first column of the first row, or nothing when there is no row.
    std::optional<DatabaseValue> fetchValue(std::string_view sql, const Arguments& arguments = {});
    // SQLite's quick integrity check: nothing when the file is sound, else its first finding.
    std::optional<std::string> quickCheck();
    // Rows changed by the latest INSERT, UPDATE or DELETE.
    int changes() const;
    // Tells whether the database may have changed between two readings: rows changed through
    // this connection, commits of other connections, and the schema. Equal stamps: unchanged.
    struct ChangeStamp {
        std::int64_t ownChanges = -1;
        std::int64_t otherCommits = -1;
        std::int64_t schema = -1;
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp changeStamp();

    // Schema: create a table unless it exists, list its columns in file order, add a column
    // (or add it only when an older file lacks it).
    void createTable(std::string_view table, const std::vector<ColumnDefinition>& columns);
    std::vector<std::string> columnNames(std::string_view table);
    void addColumn(std::string_view table, const ColumnDefinition& column);
    void addColumnIfMissing(std::string_view table, const ColumnDefinition& column);

    // Typed queries over a record's table. A row that cannot be read into the record is
    // skipped and logged (its table and key, never its values), so one damaged row never
    // hides the others.
    template <DatabaseRecord R>
    std::vector<R> fetchAll(const RecordQuery& query = {}) {
        std::vector<R> records;
        forEachRow(query.selectSQL(R::databaseTableName, "*"), query.arguments(), [&](const DatabaseRow& row) {
            if (auto record = decodeOrSkip<R>(row)) records.push_back(std::move(*record));
        });
        return records;
    }

    template <DatabaseRecord R>
    std::optional<R> fetchOne(RecordQuery query = {}) {
        query.limit(1);
        std::optional<R> record;
        forEachRow(query.selectSQL(R::databaseTableName, "*"), query.arguments(),
                   [&](const DatabaseRow& row) { record = decodeOrSkip<R>(row); });
        return record;
    }

    // The record of a row, or nothing (logged) when the row's values do not fit the record.
    template <DatabaseRecord R>
    static std::optional<R> decodeOrSkip(const DatabaseRow& row) {
        try {
            return R::decode(row);
        } catch (const DatabaseError& error) {
            if (!error.isDecodingError()) throw;
            logSkippedRow(R::databaseTableName, row.keyForLog(R::primaryKeyColumn), error);
            return std::nullopt;
        }
    }

    template <DatabaseRecord R>
    std::int64_t fetchCount(const RecordQuery& query = {}) {
        auto value = fetchValue(query.selectSQL(R::databaseTableName, "COUNT(*)"), query.arguments());
        return value && value->integer() ? *value->integer() : 0;
    }

    // Insert without a conflict clause; a NULL primary key lets SQLite assign the next one.
    // The new row's id.
    template <DatabaseRecord R>
    std::int64_t insert(const R& record) {
        return insertRow(R::databaseTableName, record.encode());
    }

    // Update every column of the record's row, keyed by its primary key. Whether a row matched.
    template <DatabaseRecord R>
    bool update(const R& record) {
        return updateRow(R::databaseTableName, R::primaryKeyColumn, record.encode());
    }

    // Update, else insert (a record without a primary key is inserted).
    template <DatabaseRecord R>
    void save(const R& record) {
        auto values = record.encode();
        if (!updateRow(R::databaseTableName, R::primaryKeyColumn, values)) {
            insertRow(R::databaseTableName, values);
        }
    }

    // Delete one row by primary key. Whether a row was deleted.
    template <DatabaseRecord R>
    bool deleteOne(const DatabaseValue& key) {
        return deleteRows(R::databaseTableName, RecordQuery().filter(std::string(R::primaryKeyColumn), key)) > 0;
    }

    // Delete every row that matches the query's filter. The number deleted.
    template <DatabaseRecord R>
    int deleteAll(const RecordQuery& query) {
        return deleteRows(R::databaseTableName, query);
    }

private:
    class Lease;
    static void logSkippedRow(std::string_view table, const std::string& key, const DatabaseError& error);
    struct CachedStatement;

    void run(std::string_view sql, const Arguments& arguments, const RowHandler* handler, bool cacheable);
    std::int64_t insertRow(std::string_view table, const DatabaseColumnValues& values);
    bool updateRow(std::string_view table, std::string_view primaryKey, const DatabaseColumnValues& values);
    int deleteRows(std::string_view table, const RecordQuery& query);
    void clearStatementCache();

    std::unique_ptr<SQLite::Database> database_;
    std::unordered_map<std::string, std::unique_ptr<CachedStatement>> statements_;
};

}  // namespace tavrin

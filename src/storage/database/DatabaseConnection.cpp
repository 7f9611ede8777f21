/*
 * Runs SQL on one SQLite connection through SQLiteCpp and rethrows its exceptions as
 * DatabaseError. Each execution takes a Lease: it reuses the statement cached under the same SQL
 * text when that one is free, and otherwise prepares its own. When the lease ends, the statement
 * is reset and freed. run is the common path for execute and forEachRow, and fetchValue steps
 * once. The schema and row helpers build SQL from quoted identifiers, with every value bound.
 * Statements that change the schema bypass the cache and then empty it.
 */
#include "storage/database/DatabaseConnection.hpp"

#include <algorithm>
#include <cctype>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "core/Logger.hpp"

namespace tavrin {

namespace {

// Prepared statements kept per SQL text. The program's texts are a small fixed set; the cap
// only guards against a caller that builds many.
constexpr std::size_t maxCachedStatements = 64;

// Keeps SQLite's primary and extended codes and the SQL text; the view is empty when no statement
// was involved, as at open.
DatabaseError translate(const SQLite::Exception& error, std::string_view sql) {
    return DatabaseError(error.getErrorCode(), error.getExtendedErrorCode(), error.what(), std::string(sql));
}

void bindArguments(SQLite::Statement& statement, const DatabaseConnection::Arguments& arguments, std::string_view sql) {
    // The counts must match exactly. A mismatch throws a misuse error before anything is bound, so
    // each '?' has exactly one argument.
    if (statement.getBindParameterCount() != static_cast<int>(arguments.size())) {
        throw DatabaseError(DatabaseError::misuseCode, DatabaseError::misuseCode,
                            "the statement takes " + std::to_string(statement.getBindParameterCount()) +
                                " arguments, " + std::to_string(arguments.size()) + " were given",
                            std::string(sql));
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // SQLite numbers parameters from 1.
        const int index = static_cast<int>(i) + 1;
        const auto& storage = arguments[i].storage();
        if (const auto* integer = std::get_if<std::int64_t>(&storage)) {
            statement.bind(index, static_cast<int64_t>(*integer));
        } else if (const auto* real = std::get_if<double>(&storage)) {
            statement.bind(index, *real);
        } else if (const auto* text = std::get_if<std::string>(&storage)) {
            // The arguments outlive the statement's use: bindings are cleared on release.
            statement.bindNoCopy(index, *text);
        } else {
            // Anything that is not an integer, a real or text binds NULL.
            statement.bind(index);
        }
    }
}

}  // namespace

// inUse marks a cached statement held by a live Lease. No other lease may share it, and
// clearStatementCache may not erase it.
struct DatabaseConnection::CachedStatement {
    std::unique_ptr<SQLite::Statement> statement;
    bool inUse = false;
};

// One use of a prepared statement: a cached one when it is free, else a statement of its own
// (so a query run from inside another query's row handler never disturbs the outer one).
class DatabaseConnection::Lease {
public:
    Lease(DatabaseConnection& connection, std::string_view sql, bool cacheable) {
        if (cacheable) {
            auto found = connection.statements_.find(std::string(sql));
            // A cached statement that an outer lease is using is not shared. This lease then falls
            // through to a statement of its own, which is not cached.
            if (found != connection.statements_.end() && !found->second->inUse) {
                cached_ = found->second.get();
            } else if (found == connection.statements_.end()) {
                // At the cap only free entries are dropped. If all of them are in use, none are
                // dropped and the map grows one past the cap.
                if (connection.statements_.size() >= maxCachedStatements) connection.clearStatementCache();
                auto entry = std::make_unique<CachedStatement>();
                entry->statement = std::make_unique<SQLite::Statement>(*connection.database_, std::string(sql));
                cached_ = entry.get();
                connection.statements_.emplace(std::string(sql), std::move(entry));
            }
        }
        if (cached_) {
            cached_->inUse = true;
            statement_ = cached_->statement.get();
        } else {
            own_ = std::make_unique<SQLite::Statement>(*connection.database_, std::string(sql));
            statement_ = own_.get();
        }
    }

    ~Lease() {
        // tryReset returns SQLite's code instead of throwing. clearBindings may throw, and the try
        // keeps that out of the destructor.
        statement_->tryReset();
        try {
            statement_->clearBindings();
        } catch (const SQLite::Exception&) {
        }
        // The flag is released only after the reset, so the next lease gets a statement ready to
        // bind.
        if (cached_) cached_->inUse = false;
    }

    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    SQLite::Statement& statement() { return *statement_; }

private:
    CachedStatement* cached_ = nullptr;
    std::unique_ptr<SQLite::Statement> own_;
    SQLite::Statement* statement_ = nullptr;
};


DatabaseConnection::DatabaseConnection(const std::filesystem::path& path) {
    try {
        // The queue already runs one access at a time, so SQLite's own per-call mutex is left out.
        database_ = std::make_unique<SQLite::Database>(
            path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
        // Another program reading the file (a backup, a database browser) holds its lock for a
        // moment: a write waits for it rather than failing what the user asked for.
        database_->setBusyTimeout(busyTimeoutMilliseconds);
    } catch (const SQLite::Exception& error) {
        // An open failure carries no SQL text.
        throw translate(error, {});
    }
}

DatabaseConnection::~DatabaseConnection() {
    // Statements go before the connection they belong to.
    statements_.clear();
}

namespace {
// Statements that change the schema are not kept, and they drop the kept ones, whose column
// lists may be out of date afterwards.
bool changesSchema(std::string_view sql) {
    while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front()))) sql.remove_prefix(1);
    for (std::string_view verb : {"CREATE", "ALTER", "DROP"}) {
        if (sql.size() >= verb.size() && std::equal(verb.begin(), verb.end(), sql.begin(), [](char a, char b) {
                return a == std::toupper(static_cast<unsigned char>(b));
            })) {
            return true;
        }
    }
    return false;
}
}  // namespace

void DatabaseConnection::run(std::string_view sql, const Arguments& arguments, const RowHandler* handler,
                             bool cacheable) {
    // A schema change runs uncached and then drops every free cached statement. The inner call
    // passes false, so it cannot recurse again.
    if (cacheable && changesSchema(sql)) {
        run(sql, arguments, handler, false);
        clearStatementCache();
        return;
    }
    try {
        Lease lease(*this, sql, cacheable);
        auto& statement = lease.statement();
        bindArguments(statement, arguments, sql);
        if (handler) {
            // Column names are read after the first step: a statement prepared before a schema
            // change is prepared again by that step.
            std::optional<DatabaseRow> row;
            // executeStep is false once the statement is done, so a query with no rows never calls
            // the handler.
            while (statement.executeStep()) {
                // The row object is built once, at the first row, and the same object is passed
                // for every later row.
                if (!row) row.emplace(statement);
                (*handler)(*row);
            }
        } else {
            // A statement that yields rows is still stepped to the end, so all of it runs.
            while (statement.executeStep()) {
            }
        }
    } catch (const SQLite::Exception& error) {
        // Unwinding has already destroyed the Lease, so the statement is reset and released before
        // the error is rethrown.
        throw translate(error, sql);
    }
}

void DatabaseConnection::execute(std::string_view sql, const Arguments& arguments) {
    run(sql, arguments, nullptr, true);
}

void DatabaseConnection::forEachRow(std::string_view sql, const Arguments& arguments, const RowHandler& handler) {
    run(sql, arguments, &handler, true);
}

std::optional<DatabaseValue> DatabaseConnection::fetchValue(std::string_view sql, const Arguments& arguments) {
    std::optional<DatabaseValue> result;
    try {
        Lease lease(*this, sql, true);
        auto& statement = lease.statement();
        bindArguments(statement, arguments, sql);
        // Only the first row is read; the lease's reset discards any later rows. No row gives
        // nothing, but a NULL in the first row gives a value that is null.
        if (statement.executeStep() && statement.getColumnCount() > 0) {
            const DatabaseRow row(statement);
            result = row.value(statement.getColumnName(0));
        }
    } catch (const SQLite::Exception& error) {
        throw translate(error, sql);
    }
    return result;
}

std::optional<std::string> DatabaseConnection::quickCheck() {
    std::optional<std::string> finding;
    forEachRow("PRAGMA quick_check(1)", {}, [&](const DatabaseRow& row) {
        auto text = row.value("quick_check");
        // quick_check(1) reports at most one problem. "ok" means sound, so only other text is
        // kept, and only the first such text.
        if (!finding && text.text() && *text.text() != "ok") finding = *text.text();
    });
    return finding;
}

void DatabaseConnection::logSkippedRow(std::string_view table, const std::string& key, const DatabaseError& error) {
    Logger::shared().error("[Database] Skipped an unreadable row of table \"" + std::string(table) + "\" (key " + key +
                           "): " + error.message());
}

int DatabaseConnection::changes() const { return database_->getChanges(); }

DatabaseConnection::ChangeStamp DatabaseConnection::changeStamp() {
    const auto number = [this](const char* pragma) {
        auto value = fetchValue(pragma);
        return value && value->integer() ? *value->integer() : std::int64_t(-1);
    };
    // sqlite3_total_changes64 counts rows changed through this connection. data_version changes
    // when another connection commits, and schema_version changes with the schema. All three equal
    // means nothing was seen to change.
    return ChangeStamp{sqlite3_total_changes64(database_->getHandle()), number("PRAGMA data_version"),
                       number("PRAGMA schema_version")};
}

void DatabaseConnection::createTable(std::string_view table, const std::vector<ColumnDefinition>& columns) {
    // IF NOT EXISTS leaves an existing table as it is, even when its columns differ;
    // addColumnIfMissing adds columns to an older table.
    std::string sql = "CREATE TABLE IF NOT EXISTS " + ColumnDefinition::quoteIdentifier(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += columns[i].sql();
    }
    sql += ")";
    // run is called with cacheable false, so changesSchema is never consulted; the cache is
    // cleared explicitly next.
    run(sql, {}, nullptr, false);
    clearStatementCache();
}

std::vector<std::string> DatabaseConnection::columnNames(std::string_view table) {
    std::vector<std::string> names;
    forEachRow("SELECT name FROM pragma_table_info(?) ORDER BY cid", {DatabaseValue(table)},
               [&](const DatabaseRow& row) { names.push_back(row.text("name")); });
    return names;
}

void DatabaseConnection::addColumn(std::string_view table, const ColumnDefinition& column) {
    run("ALTER TABLE " + ColumnDefinition::quoteIdentifier(table) + " ADD COLUMN " + column.sql(), {}, nullptr, false);
    clearStatementCache();
}

void DatabaseConnection::addColumnIfMissing(std::string_view table, const ColumnDefinition& column) {
    auto names = columnNames(table);
    // Names are compared exactly, byte for byte.
    if (std::find(names.begin(), names.end(), column.name()) == names.end()) addColumn(table, column);
}

std::int64_t DatabaseConnection::insertRow(std::string_view table, const DatabaseColumnValues& values) {
    std::string sql = "INSERT INTO " + ColumnDefinition::quoteIdentifier(table) + " (";
    std::string placeholders;
    Arguments arguments;
    arguments.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            sql += ", ";
            placeholders += ", ";
        }
        sql += ColumnDefinition::quoteIdentifier(values[i].first);
        placeholders += "?";
        arguments.push_back(values[i].second);
    }
    sql += ") VALUES (" + placeholders + ")";
    execute(sql, arguments);
    // Returns the rowid of the latest successful insert on this connection; for a table with an
    // INTEGER PRIMARY KEY that is the new key.
    return database_->getLastInsertRowid();
}

bool DatabaseConnection::updateRow(std::string_view table, std::string_view primaryKey,
                                   const DatabaseColumnValues& values) {
    // When the key column appears more than once, the last one is used.
    const DatabaseValue* key = nullptr;
    for (const auto& [column, value] : values) {
        if (column == primaryKey) key = &value;
    }
    // A missing or NULL key means the record has no row yet. The false result makes save insert
    // instead.
    if (!key || key->isNull()) return false;

    std::string sql = "UPDATE " + ColumnDefinition::quoteIdentifier(table) + " SET ";
    Arguments arguments;
    arguments.reserve(values.size());
    bool first = true;
    for (const auto& [column, value] : values) {
        if (column == primaryKey) continue;
        if (!first) sql += ", ";
        first = false;
        sql += ColumnDefinition::quoteIdentifier(column) + " = ?";
        arguments.push_back(value);
    }
    // first is still true when every value was the key, so there is nothing to SET.
    if (first) {
        // Nothing but the key: the row exists or it does not.
        return fetchValue("SELECT 1 FROM " + ColumnDefinition::quoteIdentifier(table) + " WHERE " +
                              ColumnDefinition::quoteIdentifier(primaryKey) + " = ?",
                          {*key})
            .has_value();
    }
    sql += " WHERE " + ColumnDefinition::quoteIdentifier(primaryKey) + " = ?";
    arguments.push_back(*key);
    execute(sql, arguments);
    // SQLite counts every row the WHERE matched, even one whose values did not change, so an
    // existing row yields true.
    return changes() > 0;
}

int DatabaseConnection::deleteRows(std::string_view table, const RecordQuery& query) {
    // The DELETE binds only the filter's arguments, because deleteSQL emits only the filter.
    execute(query.deleteSQL(table), query.filterArguments());
    return changes();
}

void DatabaseConnection::clearStatementCache() {
    // Only statements not in use go; one in use stays until its lease ends.
    for (auto it = statements_.begin(); it != statements_.end();) {
        // A statement in use stays and is checked again by the next clear.
        if (it->second->inUse) {
            ++it;
        } else {
            it = statements_.erase(it);
        }
    }
}

}  // namespace tavrin

/*
 * Builds the SQL text and bound values of one table query; each builder call replaces its earlier
 * setting, and arguments lines up with the placeholders of selectSQL.
 */
#include "storage/database/RecordQuery.hpp"

#include "storage/database/ColumnDefinition.hpp"

namespace tavrin {

RecordQuery& RecordQuery::filter(std::string column, DatabaseValue value) {
    filterColumn_ = std::move(column);
    filterValue_ = std::move(value);
    return *this;
}

RecordQuery& RecordQuery::order(std::string column) {
    orderColumn_ = std::move(column);
    return *this;
}

RecordQuery& RecordQuery::limit(std::int64_t count) {
    limit_ = count;
    return *this;
}

std::string RecordQuery::whereClause() const {
    if (!filterColumn_) return {};
    // A filter on NULL matches the rows that hold NULL.
    if (filterValue_.isNull()) return " WHERE " + ColumnDefinition::quoteIdentifier(*filterColumn_) + " IS NULL";
    return " WHERE " + ColumnDefinition::quoteIdentifier(*filterColumn_) + " = ?";
}

std::string RecordQuery::selectSQL(std::string_view table, std::string_view selection) const {
    std::string sql = "SELECT ";
    sql += selection;
    // With filter("name", "x"), order("rank") and limit(5) on table t, the text is SELECT
    // <selection> FROM t WHERE name = ? ORDER BY rank LIMIT ? with the names quoted, and arguments
    // gives "x" then 5.
    sql += " FROM " + ColumnDefinition::quoteIdentifier(table) + whereClause();
    if (orderColumn_) sql += " ORDER BY " + ColumnDefinition::quoteIdentifier(*orderColumn_);
    if (limit_) sql += " LIMIT ?";
    return sql;
}

std::string RecordQuery::deleteSQL(std::string_view table) const {
    return "DELETE FROM " + ColumnDefinition::quoteIdentifier(table) + whereClause();
}

std::vector<DatabaseValue> RecordQuery::filterArguments() const {
    std::vector<DatabaseValue> values;
    // A NULL filter has no placeholder (IS NULL), so it adds no value.
    if (filterColumn_ && !filterValue_.isNull()) values.push_back(filterValue_);
    return values;
}

std::vector<DatabaseValue> RecordQuery::arguments() const {
    auto values = filterArguments();
    // The limit's value is bound last, matching LIMIT's place at the end.
    if (limit_) values.emplace_back(*limit_);
    return values;
}

}  // namespace tavrin

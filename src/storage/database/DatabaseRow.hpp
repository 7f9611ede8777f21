#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/database/DatabaseValue.hpp"

namespace SQLite {
class Column;
class Statement;
}  // namespace SQLite

namespace tavrin {

// The current row of a running query, read by column name. Valid only inside the callback
// that receives it; made after the first step, once SQLite has settled the statement's columns. Required reads throw a
// decoding DatabaseError for a missing column, a NULL or a value of the wrong kind; optional reads give nothing for
// NULL.
class DatabaseRow {
public:
    using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

    explicit DatabaseRow(const SQLite::Statement& statement);
    ~DatabaseRow();
    DatabaseRow(const DatabaseRow&) = delete;
    DatabaseRow& operator=(const DatabaseRow&) = delete;

    // Whether the value is stored as text (not NULL, a number or a blob).
    bool isText(std::string_view column) const;

    std::string text(std::string_view column) const;
    std::optional<std::string> optionalText(std::string_view column) const;
    std::int64_t integer(std::string_view column) const;
    std::optional<std::int64_t> optionalInteger(std::string_view column) const;
    // Any non-zero integer reads as true.
    bool boolean(std::string_view column) const;
    TimePoint date(std::string_view column) const;
    DatabaseValue value(std::string_view column) const;
    // The row's key for a log line: an integer, or an identifier made of letters, digits, "-"
    // and "_" (at most 64); anything else is not quoted.
    std::string keyForLog(std::string_view column) const;

private:
    int index(std::string_view column) const;
    int indexOrThrow(std::string_view column) const;
    std::int64_t integerAt(int index, std::string_view column) const;

    const SQLite::Column& columnAt(int index) const;

    std::vector<std::string> names_;
    mutable std::size_t nextGuess_ = 0;
    // One reader per column, made once: each reads the statement's current row.
    std::vector<SQLite::Column> columns_;
};

}  // namespace tavrin

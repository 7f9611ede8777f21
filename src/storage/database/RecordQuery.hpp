#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database/DatabaseValue.hpp"

namespace tavrin {

// The typed query of one record table: at most one filter (a column equal to a bound value),
// at most one order (a column ascending, SQLite's default byte-order collation) and a limit.
class RecordQuery {
public:
    RecordQuery& filter(std::string column, DatabaseValue value);
    RecordQuery& order(std::string column);
    RecordQuery& limit(std::int64_t count);

    // "SELECT <selection> FROM <table> [WHERE ...] [ORDER BY ...] [LIMIT ?]".
    std::string selectSQL(std::string_view table, std::string_view selection) const;
    // "DELETE FROM <table> [WHERE ...]"; order and limit do not apply.
    std::string deleteSQL(std::string_view table) const;
    // The bound values of selectSQL (deleteSQL takes only the first, when filtered).
    std::vector<DatabaseValue> arguments() const;
    std::vector<DatabaseValue> filterArguments() const;

private:
    std::string whereClause() const;

    std::optional<std::string> filterColumn_;
    DatabaseValue filterValue_;
    std::optional<std::string> orderColumn_;
    std::optional<std::int64_t> limit_;
};

}  // namespace tavrin

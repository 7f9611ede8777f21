#pragma once

#include <optional>
#include <string>

#include "storage/database/DatabaseValue.hpp"

namespace tavrin {

// One column of a table definition: a name, a declared type and optional constraints. No
// conflict clauses: every constraint fails with SQLite's default (abort the statement).
class ColumnDefinition {
public:
    enum class Type { text, integer, boolean, datetime };

    ColumnDefinition(std::string name, Type type);

    ColumnDefinition& primaryKey();
    // The integer primary key with AUTOINCREMENT.
    ColumnDefinition& autoIncrementedPrimaryKey();
    ColumnDefinition& notNull();
    ColumnDefinition& unique();
    // An integer, real, text or NULL default, written as a literal.
    ColumnDefinition& defaults(DatabaseValue value);

    const std::string& name() const { return name_; }
    // The column's SQL, for example `"is_pinned" BOOLEAN NOT NULL DEFAULT 0`.
    std::string sql() const;

    // A name as an SQL identifier, in double quotes.
    static std::string quoteIdentifier(std::string_view name);

private:
    static const char* typeName(Type type);

    std::string name_;
    Type type_;
    bool primaryKey_ = false;
    bool autoIncrement_ = false;
    bool notNull_ = false;
    bool unique_ = false;
    std::optional<DatabaseValue> default_;
};

}  // namespace tavrin

/*
 * Builds the SQL text of one column for CREATE TABLE or ALTER TABLE ADD COLUMN. The builder
 * methods set flags and return the same definition, so calls chain. sql() then joins the quoted
 * name, the type name and the constraint clauses, always in the order primary key, NOT NULL,
 * UNIQUE, DEFAULT.
 */
#include "storage/database/ColumnDefinition.hpp"

#include <cstdio>

namespace tavrin {

namespace {

// Writes a default as an SQL literal. Integers become digits; text goes in single quotes with each
// quote doubled, so it's becomes 'it''s'. Reals use 17 significant digits so the double reads back
// unchanged, and anything else becomes NULL.
std::string literal(const DatabaseValue& value) {
    if (const auto* integer = value.integer()) return std::to_string(*integer);
    if (const auto* text = value.text()) {
        std::string quoted = "'";
        for (char c : *text) {
            if (c == '\'') quoted += '\'';
            quoted += c;
        }
        return quoted + "'";
    }
    if (const auto* real = std::get_if<double>(&value.storage())) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", *real);
        return buffer;
    }
    return "NULL";
}

}  // namespace

ColumnDefinition::ColumnDefinition(std::string name, Type type) : name_(std::move(name)), type_(type) {}

ColumnDefinition& ColumnDefinition::primaryKey() {
    primaryKey_ = true;
    return *this;
}

ColumnDefinition& ColumnDefinition::autoIncrementedPrimaryKey() {
    primaryKey_ = true;
    autoIncrement_ = true;
    return *this;
}

ColumnDefinition& ColumnDefinition::notNull() {
    notNull_ = true;
    return *this;
}

ColumnDefinition& ColumnDefinition::unique() {
    unique_ = true;
    return *this;
}

ColumnDefinition& ColumnDefinition::defaults(DatabaseValue value) {
    default_ = std::move(value);
    return *this;
}

const char* ColumnDefinition::typeName(Type type) {
    switch (type) {
        case Type::text: return "TEXT";
        case Type::integer: return "INTEGER";
        case Type::boolean: return "BOOLEAN";
        case Type::datetime: return "DATETIME";
    }
    // Reached only when `type` holds a value outside the four enumerators; such a value is
    // declared TEXT.
    return "TEXT";
}

std::string ColumnDefinition::sql() const {
    std::string text = quoteIdentifier(name_) + " " + typeName(type_);
    if (primaryKey_) text += autoIncrement_ ? " PRIMARY KEY AUTOINCREMENT" : " PRIMARY KEY";
    if (notNull_) text += " NOT NULL";
    if (unique_) text += " UNIQUE";
    if (default_) text += " DEFAULT " + literal(*default_);
    return text;
}

// Each double quote inside the name is doubled, so a"b becomes "a""b", and the name can never end
// the identifier early.
std::string ColumnDefinition::quoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace tavrin

/*
 * Reads the current row of a running statement by column name: the constructor copies each
 * column's name and column reader once, index finds a name's position, and the typed readers turn
 * that column's stored value into text, integers, Booleans, dates or DatabaseValues, throwing
 * decoding errors where a required read fails.
 */
#include "storage/database/DatabaseRow.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "storage/database/DatabaseDate.hpp"
#include "storage/database/DatabaseError.hpp"

namespace tavrin {

DatabaseRow::DatabaseRow(const SQLite::Statement& statement) {
    const int count = statement.getColumnCount();
    names_.reserve(static_cast<std::size_t>(count));
    columns_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        names_.emplace_back(statement.getColumnName(i));
        columns_.push_back(statement.getColumn(i));
    }
}

DatabaseRow::~DatabaseRow() = default;

const SQLite::Column& DatabaseRow::columnAt(int index) const { return columns_[static_cast<std::size_t>(index)]; }

int DatabaseRow::index(std::string_view column) const {
    // Records read their columns mostly in the order the query returns them: try the column
    // after the previous one first.
    if (nextGuess_ < names_.size() && names_[nextGuess_] == column) return static_cast<int>(nextGuess_++);
    // The fallback scans from the start and moves the guess past the match. With columns id, name,
    // date, reading id then name hits the guess twice, and reading id again scans back to 0 and
    // guesses 1.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == column) {
            nextGuess_ = i + 1;
            return static_cast<int>(i);
        }
    }
    // -1 lets keyForLog fall back quietly; the other readers go through indexOrThrow.
    return -1;
}

int DatabaseRow::indexOrThrow(std::string_view column) const {
    int i = index(column);
    if (i < 0) throw DatabaseError::decoding("no column named \"" + std::string(column) + "\" in the row");
    return i;
}

bool DatabaseRow::isText(std::string_view column) const {
    // NULL, numbers and blobs all give false; a missing column throws.
    return columnAt(indexOrThrow(column)).getType() == SQLITE_TEXT;
}

std::string DatabaseRow::text(std::string_view column) const {
    auto value = optionalText(column);
    if (!value) throw DatabaseError::decoding("NULL in the required text column \"" + std::string(column) + "\"");
    return std::move(*value);
}

std::optional<std::string> DatabaseRow::optionalText(std::string_view column) const {
    const auto& value = columnAt(indexOrThrow(column));
    if (value.isNull()) return std::nullopt;
    return value.getString();
}

std::int64_t DatabaseRow::integerAt(int i, std::string_view column) const {
    const auto& value = columnAt(i);
    switch (value.getType()) {
        case SQLITE_INTEGER: return value.getInt64();
        case SQLITE_FLOAT: {
            double real = value.getDouble();
            // A real counts only when finite with no fraction: 3.0 reads as 3, 3.5 fails.
            if (std::isfinite(real) && std::trunc(real) == real) return static_cast<std::int64_t>(real);
            break;
        }
        case SQLITE_TEXT: {
            std::string text = value.getString();
            std::int64_t parsed = 0;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
            // Text must be a whole decimal integer: "-7" reads, while "", " 7" and "7x" fail.
            if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return parsed;
            break;
        }
        case SQLITE_NULL:
            throw DatabaseError::decoding("NULL in the required integer column \"" + std::string(column) + "\"");
        // Blobs end up here and fail.
        default: break;
    }
    throw DatabaseError::decoding("the value of column \"" + std::string(column) + "\" is not an integer");
}

std::int64_t DatabaseRow::integer(std::string_view column) const { return integerAt(indexOrThrow(column), column); }

std::optional<std::int64_t> DatabaseRow::optionalInteger(std::string_view column) const {
    int i = indexOrThrow(column);
    // Only NULL is optional; a value that is not an integer still throws.
    if (columnAt(i).isNull()) return std::nullopt;
    return integerAt(i, column);
}

// Goes through integer, so NULL throws and the text "1" reads as true.
bool DatabaseRow::boolean(std::string_view column) const { return integer(column) != 0; }

DatabaseRow::TimePoint DatabaseRow::date(std::string_view column) const {
    // Read in place: a date is parsed, never kept as text.
    const auto& value = columnAt(indexOrThrow(column));
    if (value.isNull()) throw DatabaseError::decoding("NULL in the required text column \"" + std::string(column) + "\"");
    const char* text = value.getText();  // the text first, then its length (SQLite's order)
    // The view points into SQLite's own buffer, so it is parsed at once.
    const std::string_view raw(text, static_cast<std::size_t>(value.getBytes()));
    auto parsed = DatabaseDate::parse(raw);
    if (!parsed) throw DatabaseError::decoding("the value of column \"" + std::string(column) + "\" is not a date");
    return *parsed;
}

DatabaseValue DatabaseRow::value(std::string_view column) const {
    const auto& value = columnAt(indexOrThrow(column));
    switch (value.getType()) {
        case SQLITE_INTEGER: return DatabaseValue(static_cast<std::int64_t>(value.getInt64()));
        case SQLITE_FLOAT: return DatabaseValue(value.getDouble());
        case SQLITE_NULL: return DatabaseValue();
        // Text and blobs both come back as a string.
        default: return DatabaseValue(value.getString());
    }
}

std::string DatabaseRow::keyForLog(std::string_view column) const {
    const int i = index(column);
    // A missing column gives "unknown" rather than throwing, so a log line can still be written.
    if (i < 0) return "unknown";
    const auto& value = columnAt(i);
    if (value.getType() == SQLITE_INTEGER) return std::to_string(value.getInt64());
    if (value.getType() != SQLITE_TEXT) return "unknown";
    std::string text = value.getString();
    // Only short plain identifiers are quoted: "abc-12" gives "\"abc-12\"", while "a b", an empty
    // string or 65 characters give "unknown".
    const bool plain = !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
    return plain ? "\"" + text + "\"" : "unknown";
}

}  // namespace tavrin

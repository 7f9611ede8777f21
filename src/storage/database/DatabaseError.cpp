/*
 * Builds the database layer's errors, whose what() text joins the primary code, the message and
 * any statement.
 */
#include "storage/database/DatabaseError.hpp"

namespace tavrin {

DatabaseError::DatabaseError(int resultCode, int extendedResultCode, const std::string& message, std::string sql)
    : std::runtime_error(describe(resultCode, message, sql)),
      resultCode_(resultCode),
      extendedResultCode_(extendedResultCode),
      message_(message),
      sql_(std::move(sql)) {}

DatabaseError DatabaseError::decoding(const std::string& message) {
    // Both codes are SQLITE_MISMATCH; the flag is what separates a decoding failure from a
    // mismatch that SQLite itself reports.
    DatabaseError error(mismatchCode, mismatchCode, message);
    error.decoding_ = true;
    return error;
}

DatabaseError DatabaseError::misuse(const std::string& message) {
    return DatabaseError(misuseCode, misuseCode, message);
}

std::string DatabaseError::describe(int resultCode, const std::string& message, const std::string& sql) {
    // For code 21, message "x" and no statement the text is "SQLite error 21: x".
    std::string text = "SQLite error " + std::to_string(resultCode) + ": " + message;
    if (!sql.empty()) text += " - while executing `" + sql + "`";
    return text;
}

}  // namespace tavrin

#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

// The one error type of the database layer: a failure reported by SQLite (with its result
// codes and the statement it ran), a row that cannot be read into a record, or a misuse of
// the layer. Bound values are never part of the text.
class DatabaseError : public std::runtime_error {
public:
    // SQLite's primary result codes that callers look at.
    static constexpr int constraintCode = 19;  // SQLITE_CONSTRAINT
    static constexpr int mismatchCode = 20;    // SQLITE_MISMATCH
    static constexpr int misuseCode = 21;      // SQLITE_MISUSE

    DatabaseError(int resultCode, int extendedResultCode, const std::string& message, std::string sql = {});

    // A row whose value cannot be read into the record's field.
    static DatabaseError decoding(const std::string& message);
    // A call the layer does not allow (for example a write inside a read).
    static DatabaseError misuse(const std::string& message);

    int resultCode() const { return resultCode_; }
    int extendedResultCode() const { return extendedResultCode_; }
    const std::string& message() const { return message_; }
    const std::string& sql() const { return sql_; }

    bool isConstraintViolation() const { return resultCode_ == constraintCode; }
    bool isDecodingError() const { return decoding_; }

private:
    static std::string describe(int resultCode, const std::string& message, const std::string& sql);

    int resultCode_;
    int extendedResultCode_;
    std::string message_;
    std::string sql_;
    bool decoding_ = false;
};

}  // namespace tavrin

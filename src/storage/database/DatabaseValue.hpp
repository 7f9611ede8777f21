#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tavrin {

// One value bound to a statement or read from a row: NULL, a 64-bit integer, a real or UTF-8
// text. A Boolean is stored as the integer 1 or 0, a date as its UTC text (DatabaseDate), an
// absent optional as NULL.
class DatabaseValue {
public:
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string>;

    DatabaseValue() = default;
    DatabaseValue(std::nullopt_t) {}
    DatabaseValue(std::int64_t value) : storage_(value) {}
    DatabaseValue(int value) : storage_(static_cast<std::int64_t>(value)) {}
    DatabaseValue(bool value) : storage_(static_cast<std::int64_t>(value ? 1 : 0)) {}
    DatabaseValue(double value) : storage_(value) {}
    DatabaseValue(std::string value) : storage_(std::move(value)) {}
    DatabaseValue(std::string_view value) : storage_(std::string(value)) {}
    DatabaseValue(const char* value) : storage_(std::string(value)) {}
    DatabaseValue(std::chrono::sys_time<std::chrono::milliseconds> date);
    template <typename T>
    DatabaseValue(const std::optional<T>& value) {
        if (value) *this = DatabaseValue(*value);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }
    const Storage& storage() const { return storage_; }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&storage_); }
    const std::string* text() const { return std::get_if<std::string>(&storage_); }

    bool operator==(const DatabaseValue&) const = default;

private:
    Storage storage_;
};

// A record's values by column name, in the record's column order.
using DatabaseColumnValues = std::vector<std::pair<std::string_view, DatabaseValue>>;

}  // namespace tavrin

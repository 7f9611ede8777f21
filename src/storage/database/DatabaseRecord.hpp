#pragma once

#include <concepts>
#include <string_view>

#include "storage/database/DatabaseRow.hpp"
#include "storage/database/DatabaseValue.hpp"

namespace tavrin {

// What the layer needs of a record type: its table, its primary-key column, its values by
// column name (every column it carries, the primary key included, NULL when absent) and its
// reading from a row by column name.
template <typename R>
concept DatabaseRecord = requires(const R& record, const DatabaseRow& row) {
    { R::databaseTableName } -> std::convertible_to<std::string_view>;
    { R::primaryKeyColumn } -> std::convertible_to<std::string_view>;
    { record.encode() } -> std::same_as<DatabaseColumnValues>;
    { R::decode(row) } -> std::same_as<R>;
};

}  // namespace tavrin

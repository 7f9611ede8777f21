/*
 * Adds the date constructor, which stores a date as DatabaseDate's text form.
 */
#include "storage/database/DatabaseValue.hpp"

#include "storage/database/DatabaseDate.hpp"

namespace tavrin {

DatabaseValue::DatabaseValue(std::chrono::sys_time<std::chrono::milliseconds> date)
    : storage_(DatabaseDate::format(date)) {}

}  // namespace tavrin

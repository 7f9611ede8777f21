#include "storage/database/DatabaseValue.hpp"

#include "storage/database/DatabaseDate.hpp"

namespace tavrin {

DatabaseValue::DatabaseValue(std::chrono::system_clock::time_point date) : storage_(DatabaseDate::format(date)) {}

}  // namespace tavrin

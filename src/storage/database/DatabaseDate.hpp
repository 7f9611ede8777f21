#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Dates in the database: UTC text "yyyy-MM-dd HH:mm:ss.SSS", whatever the machine's time
// zone or locale. Finer fractions than milliseconds are dropped (rounded down). A date is held
// in milliseconds, so every year from 0000 to 9999 reads and writes back unchanged.
class DatabaseDate {
public:
    using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

    // The current time, as a stored date holds it.
    static TimePoint now();

    static std::string format(TimePoint date);
    // Reads the written form; also accepts a "T" between date and time, no fraction or a
    // fraction of 1 to 9 digits, and a trailing "Z". Nothing for any other text.
    static std::optional<TimePoint> parse(std::string_view text);
};

}  // namespace tavrin

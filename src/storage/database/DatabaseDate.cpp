/*
 * Converts millisecond UTC time points to and from fixed-width text. format splits a time point
 * into a calendar date and a time of day with std::chrono. parse walks the text with a position
 * that readDigits and expect move only on success, and rejects any departure from the layout.
 */
#include "storage/database/DatabaseDate.hpp"

#include <cstdio>

namespace tavrin {

namespace {

// Reads exactly `count` ASCII digits at `pos`.
bool readDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
    // On failure pos is not moved and value is not written.
    if (pos + count > text.size()) return false;
    int result = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        result = result * 10 + (c - '0');
    }
    pos += count;
    value = result;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

DatabaseDate::TimePoint DatabaseDate::now() {
    // Rounding is toward the past, so a stored time never lies after the moment it was taken.
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

std::string DatabaseDate::format(TimePoint date) {
    using namespace std::chrono;
    const auto millis = date;
    // floor, unlike a cast, keeps times before 1970 on the right day: -1 ms becomes 1969-12-31
    // 23:59:59.999.
    const auto day = floor<days>(millis);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> time{millis - day};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d.%03d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return buffer;
}

std::optional<DatabaseDate::TimePoint> DatabaseDate::parse(std::string_view text) {
    using namespace std::chrono;
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!readDigits(text, pos, 4, y) || !expect(text, pos, '-') || !readDigits(text, pos, 2, mo) ||
        !expect(text, pos, '-') || !readDigits(text, pos, 2, d)) {
        return std::nullopt;
    }
    // Exactly one separator, either a space or a T.
    if (pos >= text.size() || (text[pos] != ' ' && text[pos] != 'T')) return std::nullopt;
    ++pos;
    if (!readDigits(text, pos, 2, h) || !expect(text, pos, ':') || !readDigits(text, pos, 2, mi) ||
        !expect(text, pos, ':') || !readDigits(text, pos, 2, s)) {
        return std::nullopt;
    }
    int millis = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        int scaled = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Only the first three fraction digits count, and the rest are read and dropped: .1239
            // gives 123 ms, and .5 is scaled below to 500.
            if (digits < 3) scaled = scaled * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        // A dot with no digits, or with more than nine, rejects the text.
        if (digits == 0 || digits > 9) return std::nullopt;
        for (int i = digits; i < 3; ++i) scaled *= 10;
        millis = scaled;
    }
    if (pos < text.size() && text[pos] == 'Z') ++pos;
    if (pos != text.size()) return std::nullopt;

    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() rejects impossible dates such as month 2 day 30; hour 24 and second 60 are refused as
    // well.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    // sys_days turns the calendar date into a day count before the time of day is added.
    return TimePoint{sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} + milliseconds{millis}};
}

}  // namespace tavrin

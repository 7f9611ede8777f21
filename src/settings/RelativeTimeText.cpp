/*
 * Turns the signed gap between two moments into a short phrase such as "5 min. ago" or "in 3
 * days". The gap is taken in whole seconds and split into a direction and a size. The size is then
 * counted in the largest unit that fits. A moment equal to now counts as past.
 */
#include "settings/RelativeTimeText.hpp"

#include <array>
#include <cstdint>

namespace tavrin {

std::string relativeTimeText(std::chrono::system_clock::time_point when, std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    // Truncated to whole seconds, so a gap of 1.9 s counts as 1.
    const std::int64_t difference = duration_cast<seconds>(now - when).count();
    const bool past = difference >= 0;
    const std::int64_t span = past ? difference : -difference;
    struct Unit {
        std::int64_t seconds;
        const char* one;
        const char* many;
    };
    // Largest first, so the first unit that fits wins; a year is 365 days and a month 30.
    static constexpr std::array<Unit, 7> units = {{{31536000, "yr.", "yr."},
                                                   {2592000, "mo.", "mo."},
                                                   {604800, "wk.", "wk."},
                                                   {86400, "day", "days"},
                                                   {3600, "hr.", "hr."},
                                                   {60, "min.", "min."},
                                                   {1, "sec.", "sec."}}};
    std::int64_t count = 0;
    // Kept only for a zero gap, which no unit fits: that reads "0 sec. ago".
    const Unit* unit = &units.back();
    for (const auto& candidate : units) {
        if (span >= candidate.seconds) {
            // Whole units, rounded down: a span of 7300 s stops at the hour and gives 2, so "2 hr.
            // ago"; a gap of -90 s gives "in 1 min.".
            count = span / candidate.seconds;
            unit = &candidate;
            break;
        }
    }
    const std::string amount = std::to_string(count) + " " + (count == 1 ? unit->one : unit->many);
    return past ? amount + " ago" : "in " + amount;
}

}  // namespace tavrin

#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tavrin {

// Keeps one line said over and over (a page frame forging messages, each one refused and
// logged) from flooding the log. Within a window a line goes out `repeatsWritten` times; later
// copies are only counted, and once the window is over the count is handed back to be written
// once. It stands before every output of the log, so the system log and the diagnostic files
// see the same lines. Safe to call from any thread.
class LogRepeatLimit {
public:
    using Clock = std::chrono::system_clock;

    struct Limits {
        int repeatsWritten = 20;
        std::chrono::seconds window{60};
        // Many different lines at once are no repetition to count: past this many lines in
        // their window, new ones go out as they come.
        std::size_t tracked = 4096;
        // The time as the limit sees it (tests move it on).
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
    };

    // A line that was held back `count` times. `level` is the caller's own code for it.
    struct HeldCount {
        int level = 0;
        std::string category;
        std::string message;
        int count = 0;
    };

    LogRepeatLimit();
    explicit LogRepeatLimit(Limits limits);

    // Whether the line goes out now. The counts of lines whose window is over are added to
    // `due`, to be written before it.
    bool admit(int level, const std::string& category, const std::string& message, std::vector<HeldCount>& due);
    // Every count still held, whatever its window (the program is ending); forgets them all.
    std::vector<HeldCount> takeAll();

    // The line written before a held line, with its count.
    static std::string countText(int count);

private:
    struct Repeat {
        Clock::time_point windowStart;
        int seen = 0;
        HeldCount line;
    };

    void collectLocked(Clock::time_point now, bool all, std::vector<HeldCount>& due);

    Limits limits_;
    std::mutex mutex_;
    std::map<std::string, Repeat> repeats_;
};

}  // namespace tavrin

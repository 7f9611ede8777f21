/*
 * Writes dated diagnostic log files from one background thread. Callers format a line on their own
 * thread and submit() it as a job. run() takes jobs in order, and append() opens the day's file,
 * keeps each file and the sum of all files under the caps in Limits by trimming the oldest files
 * first, and notes once per file when lines are dropped. cleanupOldLogs() queues the removal of
 * files older than seven days, and flush() waits until nothing is queued or running. The mutex
 * guards the queue and the flags.
 */
#include "core/DiagnosticLogWriter.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <ctime>
#include <fstream>
#include <system_error>

#include "core/AppDirectories.hpp"
#include "core/BuildConfig.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {
namespace {

// Every file this writer makes, trims or removes starts with this prefix; other files in the
// folder are left alone.
constexpr const char* filePrefix = "tavrin-diagnostic-";

std::tm localTime(DiagnosticLogWriter::Clock::time_point when) {
    const std::time_t seconds = DiagnosticLogWriter::Clock::to_time_t(when);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

std::string formatDate(DiagnosticLogWriter::Clock::time_point when) {
    const std::tm t = localTime(when);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buffer;
}

std::string formatTime(DiagnosticLogWriter::Clock::time_point when) {
    const std::tm t = localTime(when);
    // The remainder is negative for times before the epoch; it is shifted into 0 to 999 below.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", t.tm_hour, t.tm_min, t.tm_sec,
                  static_cast<int>(millis < 0 ? millis + 1000 : millis));
    return buffer;
}

double awakeSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The local midnight of the "yyyy-MM-dd" a log file's name carries.
std::optional<DiagnosticLogWriter::Clock::time_point> dateInName(const std::string& name) {
    int year = 0, month = 0, day = 0;
    char tail[8] = {};
    // Accepts only "tavrin-diagnostic-yyyy-MM-dd.log": all four conversions must succeed and the
    // rest must be exactly ".log". A longer suffix fills the seven characters %7s takes and fails
    // the comparison.
    const std::string pattern = std::string(filePrefix) + "%4d-%2d-%2d%7s";
    if (std::sscanf(name.c_str(), pattern.c_str(), &year, &month, &day, tail) != 4 || std::string(tail) != ".log") {
        return std::nullopt;
    }
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // A value of -1 leaves it to mktime to decide whether daylight saving time applies on that
    // date.
    t.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&t);
    if (seconds == -1) return std::nullopt;
    return DiagnosticLogWriter::Clock::from_time_t(seconds);
}

// The same local time of day 7 calendar days earlier (a day across a change of daylight saving
// time has 23 or 25 hours); 7 times 24 hours when the calendar cannot form that date.
DiagnosticLogWriter::Clock::time_point sevenDaysBefore(DiagnosticLogWriter::Clock::time_point now) {
    std::tm t = localTime(now);
    // mktime carries a day below 1 into the previous month: the 3rd minus 7 is the -4th, which
    // becomes the 27th of a preceding 31-day month.
    t.tm_mday -= 7;
    t.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&t);
    if (seconds == -1) return now - std::chrono::days(7);
    // The fraction of a second that to_time_t drops is added back, so the cutoff keeps now's
    // precision.
    const auto subsecond = now - DiagnosticLogWriter::Clock::from_time_t(DiagnosticLogWriter::Clock::to_time_t(now));
    return DiagnosticLogWriter::Clock::from_time_t(seconds) + subsecond;
}

// A value of an os-release assignment: quotes removed and shell escapes (\", \\, \$, \`) undone.
std::string osReleaseValue(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    std::string plain;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash is dropped and the character after it is kept as it is; a lone trailing
        // backslash stays.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        plain += value[i];
    }
    return plain;
}

}  // namespace

DiagnosticLogWriter::DiagnosticLogWriter(FolderProvider logsFolder, EnabledCheck enabled)
    : DiagnosticLogWriter(std::move(logsFolder), std::move(enabled), Limits{}) {}

// The worker thread starts in the initializer list and enters run() at once, so the members it
// uses must already be constructed before worker_.
DiagnosticLogWriter::DiagnosticLogWriter(FolderProvider logsFolder, EnabledCheck enabled, Limits limits)
    : limits_(std::move(limits)),
      logsFolder_(std::move(logsFolder)),
      enabled_(std::move(enabled)),
      worker_([this] { run(); }) {}

DiagnosticLogWriter::~DiagnosticLogWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The worker returns only once the queue is empty, so jobs queued before destruction are still
    // carried out.
    worker_.join();
}

DiagnosticLogWriter& DiagnosticLogWriter::shared() {
    // Built on first use. The folder is looked up again on each append, and the setting on each
    // write.
    static DiagnosticLogWriter instance([] { return AppDirectories::logsDirectory(); },
                                        [] { return UserDefaults::standard().boolForKey("diagnosticLoggingEnabled"); });
    return instance;
}

std::string DiagnosticLogWriter::fileName(Clock::time_point when) { return filePrefix + formatDate(when) + ".log"; }

std::string DiagnosticLogWriter::formatLine(Clock::time_point when, const std::string& level,
                                            const std::string& category, const std::string& message) {
    std::string line;
    // The 24 extra bytes cover the 12-character time and the 10 characters of brackets, spaces and
    // the newline.
    line.reserve(level.size() + category.size() + message.size() + 24);
    line.append("[").append(formatTime(when)).append("] [").append(level).append("] [").append(category);
    line.append("] ").append(message).append("\n");
    return line;
}

std::string DiagnosticLogWriter::formatHeader(const std::string& version, const std::string& build,
                                              const std::string& system, double uptimeSeconds, Clock::time_point when) {
    char uptime[64];
    std::snprintf(uptime, sizeof uptime, "%.1fs", uptimeSeconds);
    // The closing rule of 22 equals signs matches the length of the first line.
    return "=== Tavrin Session ===\n"
           "App: " +
           version + " (" + build + ") | " + system +
           "\n"
           "Uptime: " +
           uptime + " | " + formatDate(when) + " " + formatTime(when) + "\n" + std::string(22, '=') + "\n";
}

std::string DiagnosticLogWriter::systemName(const std::filesystem::path& osRelease) {
    std::ifstream in(osRelease);
    // The os-release rules: /etc/os-release, else /usr/lib/os-release.
    if (!in && osRelease == "/etc/os-release") in.open("/usr/lib/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=". An empty value keeps the search going, and "Linux"
        // is returned when no value is found or the file cannot be read.
        std::string value = osReleaseValue(line.substr(12));
        if (!value.empty()) return value;
    }
    return "Linux";
}

std::optional<DiagnosticLogWriter::Clock::time_point> DiagnosticLogWriter::creationDate(
    const std::filesystem::path& file) {
    std::optional<Clock::time_point> created;
    struct statx info {};
    // Some file systems report a birth time of zero; that is no birth time.
    if (statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &info) == 0 && (info.stx_mask & STATX_BTIME) &&
        (info.stx_btime.tv_sec != 0 || info.stx_btime.tv_nsec != 0)) {
        created = Clock::time_point(std::chrono::seconds(info.stx_btime.tv_sec) +
                                    std::chrono::nanoseconds(info.stx_btime.tv_nsec));
    }
    // The earlier of the birth time and the name's date is used. Either one alone is enough; with
    // neither, the file has no creation date.
    if (const auto named = dateInName(file.filename().string())) {
        if (!created || *named < *created) created = named;
    }
    return created;
}

void DiagnosticLogWriter::write(const std::string& level, const std::string& category, const std::string& message) {
    // The check and the timestamp happen on the caller's thread, so a line carries the time it was
    // logged, not the time it reached the file.
    if (!enabled_()) return;
    submit([this, line = formatLine(limits_.now(), level, category, message)] { append(line); });
}

void DiagnosticLogWriter::writeSessionHeader() {
    if (!enabled_()) return;
    std::string header = formatHeader(build::version, build::buildNumber, systemName(), awakeSeconds(), Clock::now());
    submit([this, header = std::move(header)] { append(header); });
}

void DiagnosticLogWriter::cleanupOldLogs(Clock::time_point now) {
    submit([this, now] {
        std::error_code error;
        std::filesystem::directory_iterator entries(logsFolder_(), error);
        if (error) return;
        // Based on the now given at the call, not on the time the job runs.
        const auto cutoff = sevenDaysBefore(now);
        for (const auto& entry : entries) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(filePrefix, 0) != 0) continue;
            const auto created = creationDate(entry.path());
            // Files with no known date, and files from the last seven days, are kept.
            if (!created || *created >= cutoff) continue;
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
        // Removed files must stop counting, so the next append measures the folder again.
        totalBytes_.reset();
    });
}

void DiagnosticLogWriter::flush() {
    std::unique_lock lock(mutex_);
    // busy_ covers a job already taken off the queue but still running; an empty queue alone would
    // let flush() return too early.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void DiagnosticLogWriter::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

std::uintmax_t DiagnosticLogWriter::trimToTotal(const std::filesystem::path& keep) {
    std::vector<std::pair<std::filesystem::path, std::uintmax_t>> files;
    std::uintmax_t total = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(keep.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(filePrefix, 0) != 0 || !entry.is_regular_file(error)) continue;
        const auto size = entry.file_size(error);
        if (error) continue;
        files.emplace_back(entry.path(), size);
        total += size;
    }
    // The names carry the date: in name order the oldest come first.
    std::sort(files.begin(), files.end());
    // Pairs sort by path first, and the yyyy-MM-dd in the names puts the oldest day first.
    for (const auto& [path, size] : files) {
        if (total <= limits_.totalBytes) break;
        // The file being written to is never removed, so the returned total can stay above the
        // cap.
        if (path == keep) continue;
        // A file that cannot be removed still counts toward the total.
        if (std::filesystem::remove(path, error)) total -= size;
    }
    return total;
}

// Opens for append (creating the day's file when needed); a file that cannot be opened loses
// the text rather than being replaced. Past the caps the text is lost too, with one line in the
// file that says so.
void DiagnosticLogWriter::append(const std::string& text) {
    // The name comes from limits_.now() on every call, so the first line after midnight opens the
    // new day's file.
    const auto path = logsFolder_() / fileName(limits_.now());
    // The folder's total is measured, and trimmed, only on the first append after start or after a
    // cleanup. When a line would pass the cap, the folder is trimmed again before giving up.
    if (!totalBytes_) totalBytes_ = trimToTotal(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat info {};
    // If fstat fails, the file counts as empty, so only the total cap can stop the line.
    const std::uintmax_t size = ::fstat(fd, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
    if (*totalBytes_ + text.size() > limits_.totalBytes) totalBytes_ = trimToTotal(path);
    if (size + text.size() > limits_.fileBytes || *totalBytes_ + text.size() > limits_.totalBytes) {
        // cappedFile_ makes the warning appear once per file. The warning is written past the cap
        // and is not added to the total.
        if (cappedFile_ != path.string()) {
            cappedFile_ = path.string();
            const std::string note = formatLine(limits_.now(), "WARNING", "main",
                                                "The diagnostic log files reached their size limit; later lines "
                                                "of this day are not written");
            [[maybe_unused]] const auto written = ::write(fd, note.data(), note.size());
        }
        ::close(fd);
        return;
    }
    *totalBytes_ += text.size();
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        // A failed or zero-byte write ends the loop, and the rest of the text is not written.
        if (written <= 0) break;
        data += written;
        left -= static_cast<size_t>(written);
    }
    ::close(fd);
}

void DiagnosticLogWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            if (stopping_) return;
            continue;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The lock is released while the job runs, so callers can keep submitting jobs.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        // Waiters in flush() are woken only when the last queued job has finished.
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace tavrin

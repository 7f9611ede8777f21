#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tavrin {

// The file side of logging: while "diagnosticLoggingEnabled" is on, every line is appended to
// the day's "tavrin-diagnostic-yyyy-MM-dd.log" in the "Logs" folder. The disk work runs on one
// writer thread, in submission order, so a logger call never waits for the disk.
//
// Nothing that reaches the logger can fill the disk: the logger holds back lines repeated
// within a minute before they reach any output (LogRepeatLimit); whatever still comes, a day's
// file stops growing at `Limits::fileBytes`, and the oldest files go when all of them together
// pass `Limits::totalBytes`.
class DiagnosticLogWriter {
public:
    using Clock = std::chrono::system_clock;
    using EnabledCheck = std::function<bool()>;
    using FolderProvider = std::function<std::filesystem::path()>;

    struct Limits {
        std::uintmax_t fileBytes = 8u * 1024u * 1024u;
        std::uintmax_t totalBytes = 32u * 1024u * 1024u;
        // The time as the writer sees it (tests move it on).
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
    };

    DiagnosticLogWriter(FolderProvider logsFolder, EnabledCheck enabled);
    DiagnosticLogWriter(FolderProvider logsFolder, EnabledCheck enabled, Limits limits);
    ~DiagnosticLogWriter();
    DiagnosticLogWriter(const DiagnosticLogWriter&) = delete;
    DiagnosticLogWriter& operator=(const DiagnosticLogWriter&) = delete;

    // The process-wide writer over AppDirectories::logsDirectory and the user default.
    static DiagnosticLogWriter& shared();

    void write(const std::string& level, const std::string& category, const std::string& message);
    void writeSessionHeader();
    // Deletes "tavrin-diagnostic-*" files created more than 7 days before `now`.
    void cleanupOldLogs(Clock::time_point now = Clock::now());
    // Waits until every submitted text has been written.
    void flush();

    // Formats, exposed for tests.
    static std::string fileName(Clock::time_point when);
    static std::string formatLine(Clock::time_point when, const std::string& level, const std::string& category,
                                  const std::string& message);
    static std::string formatHeader(const std::string& version, const std::string& build, const std::string& system,
                                    double uptimeSeconds, Clock::time_point when);
    // The distribution's PRETTY_NAME from an os-release file ("Linux" when there is none).
    static std::string systemName(const std::filesystem::path& osRelease = "/etc/os-release");
    // When a log file came to be: its birth time where the file system reports one, and never
    // later than the day its name carries.
    static std::optional<Clock::time_point> creationDate(const std::filesystem::path& file);

private:
    void submit(std::function<void()> job);
    void append(const std::string& text);
    // Removes the oldest diagnostic files (never `keep`) until all of them fit the total cap;
    // answers the bytes left in use.
    std::uintmax_t trimToTotal(const std::filesystem::path& keep);
    void run();

    Limits limits_;
    // Bytes of the diagnostic files, as last counted on the writer thread; unknown at first.
    std::optional<std::uintmax_t> totalBytes_;
    std::string cappedFile_;

    FolderProvider logsFolder_;
    EnabledCheck enabled_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace tavrin

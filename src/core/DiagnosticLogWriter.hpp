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
class DiagnosticLogWriter {
public:
    using Clock = std::chrono::system_clock;
    using EnabledCheck = std::function<bool()>;
    using FolderProvider = std::function<std::filesystem::path()>;

    DiagnosticLogWriter(FolderProvider logsFolder, EnabledCheck enabled);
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
    void run();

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

/*
 * Checks the daily diagnostic log: the file-name, line and session-header formats, and the writer
 * that appends to one file per local day. It also covers the writer's size caps and seven-day
 * clean-up, the per-line repeat limit, and Logger. Logger sends every call to the system log and,
 * while the "diagnosticLoggingEnabled" default is on, to the shared writer. write() and
 * cleanupOldLogs() hand work to the writer and flush() waits for it, so every check reads files
 * only after a flush. Whether logging is on is judged when a line is submitted: lines submitted
 * before switching off still land at the next flush.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include <sstream>

#include "support/LogCapture.hpp"
#include "core/AppDirectories.hpp"
#include "core/BuildConfig.hpp"
#include "core/DiagnosticLogWriter.hpp"
#include "core/LogRepeatLimit.hpp"
#include "core/Logger.hpp"
#include "core/UserDefaults.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using Clock = DiagnosticLogWriter::Clock;
using testing::LogCapture;
using testing::TempXdg;

// Builds a local wall-clock moment. tm_isdst -1 lets mktime decide whether daylight saving
// applies, so the hour given is the hour shown.
Clock::time_point localMoment(int year, int month, int day, int hour, int minute, int second, int millis) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&t)) + std::chrono::milliseconds(millis);
}

// The same local time `days` calendar days away.
Clock::time_point daysFrom(Clock::time_point when, int days) {
    // Moves by calendar days through tm_mday and lets mktime normalise. For example, March 3 minus
    // 8 becomes February 23, or the 24th in a leap year. Unlike adding multiples of 24 hours, this
    // keeps the local time across a daylight-saving change. to_time_t drops the milliseconds.
    const std::time_t seconds = Clock::to_time_t(when);
    std::tm t{};
    localtime_r(&seconds, &t);
    t.tm_mday += days;
    t.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&t));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    // Unlike the settings helper, this creates no parent folders, so callers write only into
    // folders that already exist.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::set<std::string> namesIn(const fs::path& folder) {
    // A sorted set, so comparisons don't depend on the order the directory lists entries in.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// ---- Formats ------------------------------------------------------------------------------

TEST(DiagnosticLogFormat, FileNameCarriesTheLocalDate) {
    // 23:59:59.999 still names the 5th, because the date is the local day of the moment.
    EXPECT_EQ(DiagnosticLogWriter::fileName(localMoment(2026, 3, 5, 23, 59, 59, 999)),
              "tavrin-diagnostic-2026-03-05.log");
    EXPECT_EQ(DiagnosticLogWriter::fileName(localMoment(2026, 12, 31, 0, 0, 0, 0)), "tavrin-diagnostic-2026-12-31.log");
}

TEST(DiagnosticLogFormat, LineLayout) {
    const auto when = localMoment(2026, 3, 5, 9, 5, 3, 7);
    // The time is HH:MM:SS with milliseconds padded to three digits (7 becomes 007). Level,
    // category and message follow, and the line ends with one line feed.
    EXPECT_EQ(DiagnosticLogWriter::formatLine(when, "INFO", "main", "[WebViewStore] Loaded"),
              "[09:05:03.007] [INFO] [main] [WebViewStore] Loaded\n");
    EXPECT_EQ(DiagnosticLogWriter::formatLine(localMoment(2026, 3, 5, 23, 0, 0, 999), "WARNING", "screenshot", "x"),
              "[23:00:00.999] [WARNING] [screenshot] x\n");
}

TEST(DiagnosticLogFormat, MessagesAreWrittenAsGivenLineBreaksIncluded) {
    const auto when = localMoment(2026, 3, 5, 13, 0, 0, 0);
    // Nothing is escaped: the inner line feed and the brackets pass through as given.
    EXPECT_EQ(DiagnosticLogWriter::formatLine(when, "ERROR", "PDFExportStrategy", "first\nsecond [x]"),
              "[13:00:00.000] [ERROR] [PDFExportStrategy] first\nsecond [x]\n");
}

TEST(DiagnosticLogFormat, SessionHeaderHasExactlyFourLines) {
    const auto when = localMoment(2026, 3, 5, 9, 5, 3, 7);
    // Uptime shows one decimal (12.34 becomes 12.3), followed by the local date and time of the
    // moment.
    EXPECT_EQ(DiagnosticLogWriter::formatHeader("1.2.3", "45", "Debian GNU/Linux 12 (bookworm)", 12.34, when),
              "=== Tavrin Session ===\n"
              "App: 1.2.3 (45) | Debian GNU/Linux 12 (bookworm)\n"
              "Uptime: 12.3s | 2026-03-05 09:05:03.007\n"
              "======================\n");
    // 0.06 seconds rounds up to 0.1 rather than truncating to 0.0. Placeholder version and build
    // text pass through unchanged.
    EXPECT_NE(
        DiagnosticLogWriter::formatHeader("?", "?", "Linux", 0.06, when).find("App: ? (?) | Linux\nUptime: 0.1s |"),
        std::string::npos);
}

TEST(DiagnosticLogFormat, SystemNameIsThePrettyNameOfOsRelease) {
    TempXdg xdg;
    const fs::path file = xdg.root() / "os-release";
    writeFile(file, "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
    // Only PRETTY_NAME is used, with its outer double or single quotes removed.
    EXPECT_EQ(DiagnosticLogWriter::systemName(file), "Debian GNU/Linux 12 (bookworm)");
    writeFile(file, "PRETTY_NAME='Single quoted'\n");
    EXPECT_EQ(DiagnosticLogWriter::systemName(file), "Single quoted");
    writeFile(file, "PRETTY_NAME=Unquoted\n");
    EXPECT_EQ(DiagnosticLogWriter::systemName(file), "Unquoted");
    // Inside double quotes, the backslash escapes before quote and dollar are undone.
    writeFile(file, "PRETTY_NAME=\"A \\\"quoted\\\" \\$name\"\n");
    EXPECT_EQ(DiagnosticLogWriter::systemName(file), "A \"quoted\" $name");
    writeFile(file, "NAME=Something\n");
    // NAME alone is not used here, unlike SupportInfo's reading, so the fallback "Linux" applies.
    EXPECT_EQ(DiagnosticLogWriter::systemName(file), "Linux");
    EXPECT_EQ(DiagnosticLogWriter::systemName(xdg.root() / "missing"), "Linux");
    // The running system has a name of its own.
    EXPECT_FALSE(DiagnosticLogWriter::systemName().empty());
}

// ---- Writing ------------------------------------------------------------------------------

class DiagnosticLogWriterTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order: xdg exists before logs is computed from it,
    // and writer is built last.
    TempXdg xdg;
    bool enabled = true;
    fs::path logs = xdg.appData() / "Logs";
    // Both lambdas capture this and are called when the writer needs them, so setting enabled
    // later in a test governs the next write.
    DiagnosticLogWriter writer{[this] { return logs; }, [this] { return enabled; }};

    // The writer never creates the logs folder itself, so the fixture makes it.
    void SetUp() override { fs::create_directories(logs); }
    // All submitted work finishes before the members, and with them the temporary folder, are
    // destroyed.
    void TearDown() override { writer.flush(); }
    fs::path todaysFile() const { return logs / DiagnosticLogWriter::fileName(Clock::now()); }
};

TEST_F(DiagnosticLogWriterTest, TheFirstLineCreatesTheDaysFileAndLaterLinesAppend) {
    writer.write("INFO", "main", "first");
    // Flushing here proves the file exists before the next lines are written, so those lines must
    // append rather than create it.
    writer.flush();
    ASSERT_TRUE(fs::exists(todaysFile()));
    writer.write("DEBUG", "SidebarViewModel", "second");
    writer.write("ERROR", "main", "third\nline");
    writer.flush();

    const std::string text = readFile(todaysFile());
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line)) got.push_back(line);
    // Three writes give four lines, since the third message holds a line feed.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].substr(0, 1), "[");
    // 13 characters skip "[" and the 12-character time "HH:MM:SS.mmm", leaving the text from the
    // closing bracket on.
    EXPECT_EQ(got[0].substr(13), "] [INFO] [main] first");
    EXPECT_EQ(got[1].substr(13), "] [DEBUG] [SidebarViewModel] second");
    EXPECT_EQ(got[2].substr(13), "] [ERROR] [main] third");
    EXPECT_EQ(got[3], "line");
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(DiagnosticLogWriterTest, ManyLinesKeepTheirOrder) {
    for (int i = 0; i < 200; ++i) writer.write("INFO", "main", "line " + std::to_string(i));
    writer.flush();
    std::istringstream lines(readFile(todaysFile()));
    std::string line;
    int expected = 0;
    while (std::getline(lines, line)) {
        // 16 is the length of "] [INFO] [main] ".
        EXPECT_EQ(line.substr(line.find("] [INFO] [main] ") + 16), "line " + std::to_string(expected));
        ++expected;
    }
    // All 200 lines arrive, none lost or reordered.
    EXPECT_EQ(expected, 200);
}

TEST_F(DiagnosticLogWriterTest, TheDaysFileIsTheUsersAloneWhateverTheUmask) {
    const mode_t previous = ::umask(022);
    writer.write("INFO", "main", "first");
    writer.flush();
    ::umask(previous);
    // Under umask 022 a new file would be 0644. 0600 shows the mode is set regardless of the mask.
    EXPECT_EQ(fs::status(todaysFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A flood of one line (a page frame forging messages, each one refused and logged) goes out a
// few times, then is counted; the count is handed back once the minute is over, or at the end.
TEST(LogRepeatLimitTest, ALineRepeatedWithinAMinuteIsCountedAndItsCountHandedBackOnce) {
    auto now = Clock::now();
    // Only three repeats are written here instead of the default, and the clock reads the local
    // now, so a minute can be advanced by hand.
    LogRepeatLimit::Limits limits;
    limits.repeatsWritten = 3;
    limits.now = [&] { return now; };
    LogRepeatLimit limit(limits);
    const std::string flood = "[WebView] Dropped \"tavrinAction\" message: not sent by Tavrin's own page scripts";
    std::vector<LogRepeatLimit::HeldCount> due;
    int admitted = 0;
    // Of 40001 identical submissions, 3 go out and 39998 are held as a count. A held count is
    // appended to due only once its minute is over.
    for (int i = 0; i < 40001; ++i) admitted += limit.admit(2, "main", flood, due) ? 1 : 0;
    EXPECT_EQ(admitted, 3);
    // Another text, level or category is another line.
    EXPECT_TRUE(limit.admit(1, "main", "something else", due));
    EXPECT_TRUE(limit.admit(3, "main", flood, due));
    EXPECT_TRUE(limit.admit(2, "screenshot", flood, due));
    // No minute has passed yet, so nothing is due.
    EXPECT_TRUE(due.empty());

    // A minute later the count comes back, and the line goes out again.
    now += std::chrono::seconds(61);
    // 61 seconds on, the line is admitted again, and the old window's count of 39998 is appended
    // to due with the line's level and text.
    EXPECT_TRUE(limit.admit(2, "main", flood, due));
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].count, 39998);
    EXPECT_EQ(due[0].level, 2);
    EXPECT_EQ(due[0].message, flood);

    // The program ends within the next minute: what is held then comes back too, once.
    for (int i = 0; i < 5; ++i) limit.admit(2, "main", flood, due);
    // takeAll hands back and clears every held count, whatever its age, so a second call finds
    // nothing.
    const auto atEnd = limit.takeAll();
    ASSERT_EQ(atEnd.size(), 1u);
    EXPECT_EQ(atEnd[0].count, 3);
    EXPECT_TRUE(limit.takeAll().empty());
    EXPECT_EQ(LogRepeatLimit::countText(3),
              "(the line below was repeated 3 more times within a minute and not written each time)");
}

// Whatever gets through, the files stop growing: each day's file has a cap, and all of them
// together one more (the oldest go first); the 7-day clean-up comes on top.
TEST(DiagnosticLogLimits, TheFilesHaveASizeCapEachAndInAll) {
    TempXdg xdg;
    const fs::path logs = xdg.appData() / "Logs";
    fs::create_directories(logs);
    auto now = Clock::now();
    DiagnosticLogWriter::Limits limits;
    // The cap is 4096 bytes per file and 10000 for the whole folder. The fixed clock puts every
    // line in the same day's file.
    limits.fileBytes = 4096;
    limits.totalBytes = 10000;
    limits.now = [&] { return now; };
    // Earlier days' files, oldest first.
    const std::vector<std::string> earlier = {DiagnosticLogWriter::fileName(now - std::chrono::hours(72)),
                                              DiagnosticLogWriter::fileName(now - std::chrono::hours(48)),
                                              DiagnosticLogWriter::fileName(now - std::chrono::hours(24))};
    // 3 × 3000 = 9000 bytes are already there, so today's writes soon push the total past 10000.
    for (const auto& name : earlier) std::ofstream(logs / name) << std::string(3000, 'x');
    {
        // The writer lives in its own scope, so it is destroyed before any size is measured.
        DiagnosticLogWriter writer([&] { return logs; }, [] { return true; }, limits);
        for (int i = 0; i < 2000; ++i) writer.write("INFO", "main", "line " + std::to_string(i));
        writer.flush();
    }
    const auto today = logs / DiagnosticLogWriter::fileName(now);
    // The 256 spare bytes leave room for the notice checked below.
    EXPECT_LE(fs::file_size(today), 4096u + 256u);
    EXPECT_NE(readFile(today).find("reached their size limit"), std::string::npos);
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(logs)) total += entry.file_size();
    EXPECT_LE(total, 10000u + 256u);
    // Earlier files are deleted oldest first until the total fits, and the newest earlier file
    // survives.
    EXPECT_FALSE(fs::exists(logs / earlier[0]));  // the oldest went first
    EXPECT_TRUE(fs::exists(logs / earlier[2]));
}

TEST_F(DiagnosticLogWriterTest, NothingIsWrittenWhileDiagnosticLoggingIsOff) {
    enabled = false;
    writer.write("INFO", "main", "hidden");
    // The session header obeys the same switch.
    writer.writeSessionHeader();
    writer.flush();
    // Not even an empty file is created.
    EXPECT_TRUE(namesIn(logs).empty());
}

TEST_F(DiagnosticLogWriterTest, SessionHeaderComesFromTheBuildAndTheSystem) {
    writer.writeSessionHeader();
    writer.write("INFO", "main", "after");
    writer.flush();
    const std::string text = readFile(todaysFile());
    // The header takes its values from the build constants and the running system's name.
    const std::string expectedStart = std::string("=== Tavrin Session ===\nApp: ") + build::version + " (" +
                                      build::buildNumber + ") | " + DiagnosticLogWriter::systemName() + "\nUptime: ";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    // The closing separator ends the header, and the later line must come after it.
    const auto fourth = text.find("\n======================\n");
    ASSERT_NE(fourth, std::string::npos);
    EXPECT_NE(text.find("] [INFO] [main] after\n", fourth), std::string::npos);
}

TEST_F(DiagnosticLogWriterTest, AnExistingFileThatCannotBeOpenedIsNeverReplaced) {
    writeFile(todaysFile(), "earlier lines\n");
    ::chmod(todaysFile().c_str(), 0444);
    // A process allowed to write anyway, such as root, can't show the refusal, so the test is
    // skipped.
    if (::access(todaysFile().c_str(), W_OK) == 0) GTEST_SKIP() << "running with permission to write any file";
    writer.write("INFO", "main", "lost");
    writer.flush();
    // The line is dropped. The read-only file is not deleted or recreated to get around its mode.
    EXPECT_EQ(readFile(todaysFile()), "earlier lines\n");
}

TEST_F(DiagnosticLogWriterTest, ADayFileInTheWayIsNeverReplaced) {
    // Something that is not a file under today's name (here a folder) loses the line.
    fs::create_directories(todaysFile() / "keep");
    writer.write("INFO", "main", "lost");
    writer.flush();
    EXPECT_TRUE(fs::is_directory(todaysFile() / "keep"));
}

TEST_F(DiagnosticLogWriterTest, AMissingLogsFolderLosesTheLines) {
    fs::remove_all(logs);
    writer.write("INFO", "main", "lost");
    writer.flush();
    // The writer does not recreate the folder, so the line is lost.
    EXPECT_FALSE(fs::exists(logs));
}

// ---- Clean-up -----------------------------------------------------------------------------

TEST_F(DiagnosticLogWriterTest, CleanUpDeletesOnlyDiagnosticFilesOlderThanSevenDays) {
    const auto now = Clock::now();
    const std::string eightDaysOld = DiagnosticLogWriter::fileName(daysFrom(now, -8));
    const std::string sixDaysOld = DiagnosticLogWriter::fileName(daysFrom(now, -6));
    const std::string today = DiagnosticLogWriter::fileName(now);
    const std::string yearOld = DiagnosticLogWriter::fileName(daysFrom(now, -365));
    // Only these four names follow the diagnostic pattern. Of them, those dated more than seven
    // days back count as old.
    for (const auto& name : {eightDaysOld, sixDaysOld, today, yearOld}) writeFile(logs / name, "x\n");
    // Other names are never touched, whatever their age.
    const std::string oldOther = "other-" + eightDaysOld;
    for (const auto& name : {std::string("notes.txt"), oldOther, std::string("tavrin.log")}) {
        writeFile(logs / name, "keep\n");
    }
    fs::create_directories(logs / "subfolder");

    // now is passed in, so ages are measured from the same moment the names were made from.
    writer.cleanupOldLogs(now);
    writer.flush();

    // The 8-day-old and year-old diagnostic files are gone. Everything else, the subfolder
    // included, remains.
    EXPECT_EQ(namesIn(logs),
              (std::set<std::string>{sixDaysOld, today, "notes.txt", oldOther, "tavrin.log", "subfolder"}));
}

TEST_F(DiagnosticLogWriterTest, CleanUpGoesByTheFilesCreationDate) {
    // Files born now, with no date in their names: old only once eight days have passed.
    writeFile(logs / "tavrin-diagnostic-undated.log", "x\n");
    // creationDate returns no value where birth times are unavailable, and the age can't be judged
    // then.
    if (!DiagnosticLogWriter::creationDate(logs / "tavrin-diagnostic-undated.log")) {
        GTEST_SKIP() << "this file system reports no birth times";
    }
    // Moving the clock six days on keeps the file, and eight days removes it.
    writer.cleanupOldLogs(daysFrom(Clock::now(), 6));
    writer.flush();
    EXPECT_TRUE(fs::exists(logs / "tavrin-diagnostic-undated.log"));
    writer.cleanupOldLogs(daysFrom(Clock::now(), 8));
    writer.flush();
    EXPECT_FALSE(fs::exists(logs / "tavrin-diagnostic-undated.log"));
}

TEST_F(DiagnosticLogWriterTest, CleanUpRunsAfterTheTextsSubmittedBeforeIt) {
    writer.writeSessionHeader();
    // The clean-up is queued after the header, so today's file already exists when it looks, and
    // today's file is not old.
    writer.cleanupOldLogs();
    writer.flush();
    EXPECT_TRUE(fs::exists(todaysFile()));
}

TEST_F(DiagnosticLogWriterTest, CleanUpOfAMissingFolderDoesNothing) {
    fs::remove_all(logs);
    // Without a folder, the clean-up creates none and leaves nothing behind.
    writer.cleanupOldLogs();
    writer.flush();
    EXPECT_FALSE(fs::exists(logs));
}

TEST_F(DiagnosticLogWriterTest, CreationDateIsNeverLaterThanTheDateInTheName) {
    const auto tenDaysAgo = daysFrom(Clock::now(), -10);
    // A file named for ten days ago but written now.
    const fs::path file = logs / DiagnosticLogWriter::fileName(tenDaysAgo);
    writeFile(file, "x\n");
    const auto created = DiagnosticLogWriter::creationDate(file);
    ASSERT_TRUE(created.has_value());
    // The reported date lies between one day before the name's moment and that moment, so the
    // name's date takes the place of the file's later birth time.
    EXPECT_LE(*created, tenDaysAgo);
    EXPECT_GT(*created, daysFrom(tenDaysAgo, -1));
}

// ---- Logger -------------------------------------------------------------------------------

class LoggerTest : public ::testing::Test {
protected:
    TempXdg xdg;
    LogCapture captured;

    // Logger writes through the shared writer, so the writer is flushed while the temporary folder
    // still exists.
    void TearDown() override { DiagnosticLogWriter::shared().flush(); }
    fs::path todaysFile() const {
        return AppDirectories::logsDirectory() / DiagnosticLogWriter::fileName(Clock::now());
    }
};

TEST_F(LoggerTest, SharedLoggersHaveTheirCategories) {
    // The shared loggers have fixed categories, and a named Logger uses its name.
    EXPECT_EQ(Logger::shared().category(), "main");
    EXPECT_EQ(Logger::screenshot().category(), "screenshot");
    EXPECT_EQ(Logger("ChatConversationScraper").category(), "ChatConversationScraper");
}

TEST_F(LoggerTest, EveryCallReachesTheSystemLogWithItsCategoryAndPriority) {
    Logger logger("ImageDownloadManager");
    logger.info("info text");
    logger.warning("warning text");
    logger.error("error text");
    const auto messages = captured.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].category, "ImageDownloadManager");
    // These are syslog priorities: 6 is informational and 3 is error.
    EXPECT_EQ(messages[0].priority, "6");
    EXPECT_EQ(messages[0].message, "info text");
    // The system log has no warning type: a warning goes out at error priority.
    EXPECT_EQ(messages[1].priority, "3");
    EXPECT_EQ(messages[2].priority, "3");
}

TEST_F(LoggerTest, WithDiagnosticLoggingOffNothingIsWrittenToLogs) {
    // With no setting stored, diagnostic logging stays off and only the system log gets the line.
    Logger::shared().info("only in the system log");
    DiagnosticLogWriter::shared().flush();
    EXPECT_TRUE(captured.contains("6", "only in the system log"));
    // logsDirectory() creates the Logs folder on first call, so it exists here and must be empty.
    EXPECT_TRUE(namesIn(AppDirectories::logsDirectory()).empty());
}

TEST_F(LoggerTest, WithDiagnosticLoggingOnEveryLevelIsWrittenToTheDaysFile) {
    // The setting is read for each line, so turning it on applies to the very next call.
    UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
    Logger logger("SidebarViewModel");
    logger.debug("debug text");
    logger.info("info text");
    logger.warning("warning text");
    logger.error("error text");
    UserDefaults::standard().setBool("diagnosticLoggingEnabled", false);
    // A line submitted after switching off is not written, even though it comes before the flush.
    logger.info("after switching off");
    DiagnosticLogWriter::shared().flush();

    const std::string text = readFile(todaysFile());
    EXPECT_NE(text.find("] [DEBUG] [SidebarViewModel] debug text\n"), std::string::npos);
    EXPECT_NE(text.find("] [INFO] [SidebarViewModel] info text\n"), std::string::npos);
    EXPECT_NE(text.find("] [WARNING] [SidebarViewModel] warning text\n"), std::string::npos);
    EXPECT_NE(text.find("] [ERROR] [SidebarViewModel] error text\n"), std::string::npos);
    EXPECT_EQ(text.find("after switching off"), std::string::npos);
}

// The limit stands before every output: the system log (stderr, the journal) gets no more of a
// flood than the file, and both get the count when the program ends.
TEST_F(LoggerTest, AFloodReachesEveryOutputTwentyTimesAndItsCountOnceAtTheEnd) {
    UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
    const std::string flood = "[WebView] Dropped \"tavrinAction\" message: not sent by Tavrin's own page scripts";
    const Logger logger("WebViewCoordinator");
    for (int i = 0; i < 40000; ++i) logger.warning(flood);
    // Twenty copies get through and the remaining 39980 are held.
    EXPECT_EQ(LogCapture::count(flood), 20);

    // Sends every held count: the count line, then the flooded line once more, which is why the
    // flood is now seen 21 times.
    Logger::writeHeldCounts();
    // 40000 − 20 = 39980.
    EXPECT_EQ(LogCapture::count("repeated 39980 more times within a minute"), 1);
    EXPECT_EQ(LogCapture::count(flood), 21);
    // Switching off here doesn't stop the lines already submitted from being written at the flush.
    UserDefaults::standard().setBool("diagnosticLoggingEnabled", false);
    DiagnosticLogWriter::shared().flush();
    const std::string text = readFile(todaysFile());
    auto countIn = [&text](const std::string& what) {
        int count = 0;
        // Moving one past each hit counts every occurrence, overlapping ones included.
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
        return count;
    };
    // The file got the same 20 copies plus the one after the count line.
    EXPECT_EQ(countIn("] [WARNING] [WebViewCoordinator] " + flood), 21);
    EXPECT_EQ(countIn("repeated 39980 more times within a minute"), 1);
}

}  // namespace
}  // namespace tavrin

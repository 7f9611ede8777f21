#pragma once

#include <string>
#include <string_view>

#include "core/DiagnosticLogWriter.hpp"

namespace tavrin {

// A logging value made per component with a category. Every call goes to GLib's structured
// log (journald picks up the category as the TAVRIN_CATEGORY field, stderr carries it
// elsewhere) and to the diagnostic log file while diagnostic logging is on. One repeat limit
// stands before both: a line repeated within a minute goes out 20 times, then is counted, and
// the count goes out once the minute is over or the program ends. Logging never fails.
class Logger {
public:
    explicit Logger(std::string category);

    // Category "main": the logger of almost every component.
    static const Logger& shared();
    // Category "screenshot": the screenshot tool's logger.
    static const Logger& screenshot();

    void debug(std::string_view message) const;
    void info(std::string_view message) const;
    void warning(std::string_view message) const;
    void error(std::string_view message) const;

    const std::string& category() const { return category_; }

    // Writes the counts of the lines still held back, whatever their minute: the program is
    // ending. Call once the main loop has stopped.
    static void writeHeldCounts();
    // Forgets the lines seen so far, so a test's own lines are not counted as repeats of an
    // earlier test's.
    static void forgetRepeatsForTesting();

private:
    enum class Level { debug, info, warning, error };

    void log(Level level, std::string_view message) const;

    std::string category_;
};

}  // namespace tavrin

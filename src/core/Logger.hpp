#pragma once

#include <string>
#include <string_view>

#include "core/DiagnosticLogWriter.hpp"

namespace tavrin {

// A logging value made per component with a category. Every call goes to GLib's structured
// log (journald picks up the category as the TAVRIN_CATEGORY field) and to the diagnostic
// log file while diagnostic logging is on. Logging never fails.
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

private:
    void log(int glibLevel, const char* priority, const char* levelName, std::string_view message) const;

    std::string category_;
};

}  // namespace tavrin

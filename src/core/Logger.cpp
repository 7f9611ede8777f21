#include "core/Logger.hpp"

#include <glib.h>

#include <string>

namespace tavrin {

Logger::Logger(std::string category) : category_(std::move(category)) {}

const Logger& Logger::shared() {
    static const Logger instance("main");
    return instance;
}

const Logger& Logger::screenshot() {
    static const Logger instance("screenshot");
    return instance;
}

void Logger::debug(std::string_view message) const { log(G_LOG_LEVEL_DEBUG, "7", "DEBUG", message); }
void Logger::info(std::string_view message) const { log(G_LOG_LEVEL_INFO, "6", "INFO", message); }
// The system log has no warning type of its own here either: warnings go out at error priority.
void Logger::warning(std::string_view message) const { log(G_LOG_LEVEL_WARNING, "3", "WARNING", message); }
// GLib keeps "critical" for failed assertions (fatal under G_DEBUG=fatal-criticals); the errors
// this program reports go out as GLib warnings, at error priority.
void Logger::error(std::string_view message) const { log(G_LOG_LEVEL_WARNING, "3", "ERROR", message); }

void Logger::log(int glibLevel, const char* priority, const char* levelName, std::string_view message) const {
    const std::string text(message);
    const GLogField fields[] = {
        {"MESSAGE", text.c_str(), -1},
        {"PRIORITY", priority, -1},
        {"GLIB_DOMAIN", "tavrin", -1},
        {"TAVRIN_CATEGORY", category_.c_str(), -1},
    };
    g_log_structured_array(static_cast<GLogLevelFlags>(glibLevel), fields, G_N_ELEMENTS(fields));
    DiagnosticLogWriter::shared().write(levelName, category_, text);
}

}  // namespace tavrin

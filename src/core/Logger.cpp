#include "core/Logger.hpp"

#include <glib.h>

#include <string>
#include <vector>

#include "core/LogRepeatLimit.hpp"

namespace tavrin {
namespace {

LogRepeatLimit& repeatLimit() {
    static LogRepeatLimit limit;
    return limit;
}

struct LevelForm {
    GLogLevelFlags glibLevel;
    const char* priority;
    const char* name;
};

LevelForm formOf(int level) {
    switch (level) {
        case 0: return {G_LOG_LEVEL_DEBUG, "7", "DEBUG"};
        case 1: return {G_LOG_LEVEL_INFO, "6", "INFO"};
        // The system log has no warning type of its own here either: warnings go out at error priority.
        case 2: return {G_LOG_LEVEL_WARNING, "3", "WARNING"};
        // GLib keeps "critical" for failed assertions (fatal under G_DEBUG=fatal-criticals); the
        // errors this program reports go out as GLib warnings, at error priority.
        default: return {G_LOG_LEVEL_WARNING, "3", "ERROR"};
    }
}

// One line to every output.
void emit(int level, const std::string& category, const std::string& text) {
    const LevelForm form = formOf(level);
    const GLogField fields[] = {
        {"MESSAGE", text.c_str(), -1},
        {"PRIORITY", form.priority, -1},
        {"GLIB_DOMAIN", "tavrin", -1},
        {"TAVRIN_CATEGORY", category.c_str(), -1},
    };
    g_log_structured_array(form.glibLevel, fields, G_N_ELEMENTS(fields));
    DiagnosticLogWriter::shared().write(form.name, category, text);
}

void emitHeld(const std::vector<LogRepeatLimit::HeldCount>& counts) {
    for (const auto& held : counts) {
        emit(held.level, held.category, LogRepeatLimit::countText(held.count));
        emit(held.level, held.category, held.message);
    }
}

}  // namespace

Logger::Logger(std::string category) : category_(std::move(category)) {}

const Logger& Logger::shared() {
    static const Logger instance("main");
    return instance;
}

const Logger& Logger::screenshot() {
    static const Logger instance("screenshot");
    return instance;
}

void Logger::debug(std::string_view message) const { log(Level::debug, message); }
void Logger::info(std::string_view message) const { log(Level::info, message); }
void Logger::warning(std::string_view message) const { log(Level::warning, message); }
void Logger::error(std::string_view message) const { log(Level::error, message); }

void Logger::log(Level level, std::string_view message) const {
    const std::string text(message);
    std::vector<LogRepeatLimit::HeldCount> due;
    const bool admitted = repeatLimit().admit(static_cast<int>(level), category_, text, due);
    emitHeld(due);
    if (admitted) emit(static_cast<int>(level), category_, text);
}

void Logger::writeHeldCounts() { emitHeld(repeatLimit().takeAll()); }

void Logger::forgetRepeatsForTesting() { repeatLimit().takeAll(); }

}  // namespace tavrin

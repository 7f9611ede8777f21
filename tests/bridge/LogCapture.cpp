/*
 * Replaces GLib's log writer with one that keeps every message of the "tavrin" domain in a vector
 * guarded by a mutex, for tests to read back. install must run before anything logs. Messages of
 * other domains at debug, info or message level are dropped, and the rest go to GLib's standard
 * streams writer.
 */
#include "LogCapture.hpp"

#include <glib.h>

#include <cstring>
#include <mutex>

namespace tavrin::testing {

namespace {

// Guards captured, because the writer runs on whichever thread logs.
std::mutex mutex;
std::vector<std::string> captured;

GLogWriterOutput writer(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    const char* domain = nullptr;
    const char* message = nullptr;
    for (gsize i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = static_cast<const char*>(fields[i].value);
        if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = static_cast<const char*>(fields[i].value);
    }
    if (domain && std::strcmp(domain, "tavrin") == 0 && message) {
        std::lock_guard lock(mutex);
        captured.emplace_back(message);
        return G_LOG_WRITER_HANDLED;
    }
    // Quiet levels from other libraries are dropped; warnings and worse still reach stderr.
    if (level & (G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_INFO | G_LOG_LEVEL_MESSAGE)) return G_LOG_WRITER_HANDLED;
    return g_log_writer_standard_streams(level, fields, count, nullptr);
}

}  // namespace

void LogCapture::install() { g_log_set_writer_func(writer, nullptr, nullptr); }

void LogCapture::clear() {
    std::lock_guard lock(mutex);
    captured.clear();
}

std::vector<std::string> LogCapture::lines() {
    std::lock_guard lock(mutex);
    return captured;
}

int LogCapture::count(const std::string& text) {
    std::lock_guard lock(mutex);
    int n = 0;
    // Counts lines, not occurrences: a line holding the text twice counts once.
    for (const auto& line : captured) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace tavrin::testing

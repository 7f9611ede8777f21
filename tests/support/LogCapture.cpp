/*
 * A GLib structured-log writer that keeps only records carrying a TAVRIN_CATEGORY field, in one
 * process-wide list, and passes all others to GLib's default writer. The list and its mutex are
 * function-local statics, so both exist before the first write. The writer and every reader take
 * the mutex, since logging may happen on other threads. Instances and static helpers share the one
 * list, and clear() also resets the Logger's repeat tracking.
 */
#include "support/LogCapture.hpp"

#include <glib.h>

#include <mutex>

#include "core/Logger.hpp"

namespace tavrin::testing {
namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

std::vector<CapturedLog>& recorded() {
    static std::vector<CapturedLog> list;
    return list;
}

std::string fieldText(const GLogField& field) {
    // In GLogField a negative length marks a NUL-terminated value; otherwise the value is exactly
    // length bytes and need not end in NUL.
    if (field.length < 0) return static_cast<const char*>(field.value);
    return std::string(static_cast<const char*>(field.value), static_cast<size_t>(field.length));
}

GLogWriterOutput writer(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    CapturedLog entry;
    bool ours = false;
    for (gsize i = 0; i < count; ++i) {
        const std::string key = fields[i].key;
        if (key == "TAVRIN_CATEGORY") {
            ours = true;
            entry.category = fieldText(fields[i]);
        } else if (key == "MESSAGE") {
            entry.message = fieldText(fields[i]);
        } else if (key == "PRIORITY") {
            entry.priority = fieldText(fields[i]);
        }
    }
    // Records without the category field, such as GLib's or GTK's own, are written as usual.
    if (!ours) return g_log_writer_default(level, fields, count, nullptr);
    std::lock_guard guard(lock());
    recorded().push_back(std::move(entry));
    return G_LOG_WRITER_HANDLED;
}

}  // namespace

void LogCapture::install() {
    static std::once_flag installed;
    // GLib allows a writer function to be set only once per process, so call_once keeps repeated
    // LogCapture constructions from setting it again.
    std::call_once(installed, [] { g_log_set_writer_func(writer, nullptr, nullptr); });
}

void LogCapture::clear() {
    // What a test logs is counted from its own start, not as repeats of an earlier test's lines.
    Logger::forgetRepeatsForTesting();
    std::lock_guard guard(lock());
    recorded().clear();
}

std::vector<std::string> LogCapture::lines() {
    std::lock_guard guard(lock());
    std::vector<std::string> texts;
    texts.reserve(recorded().size());
    for (const auto& entry : recorded()) texts.push_back(entry.message);
    return texts;
}

int LogCapture::count(const std::string& text) {
    std::lock_guard guard(lock());
    int n = 0;
    // Counts messages, not occurrences: a message holding text twice adds 1.
    for (const auto& entry : recorded()) n += entry.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

LogCapture::LogCapture() {
    install();
    clear();
}

LogCapture::~LogCapture() {
    std::lock_guard guard(lock());
    recorded().clear();
}

std::vector<CapturedLog> LogCapture::messages() const {
    std::lock_guard guard(lock());
    // Returns a copy, so contains and containsText search without holding the lock while new
    // records arrive.
    return recorded();
}

bool LogCapture::contains(const std::string& priority, const std::string& text) const {
    for (const auto& entry : messages()) {
        if (entry.priority == priority && entry.message.find(text) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::containsText(const std::string& text) const {
    for (const auto& entry : messages()) {
        if (entry.message.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace tavrin::testing

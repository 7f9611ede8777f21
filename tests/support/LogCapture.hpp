#pragma once

#include <string>
#include <vector>

namespace tavrin::testing {

// One message that went to GLib's structured log through a Logger.
struct CapturedLog {
    std::string priority;  // the PRIORITY field: "3" error/warning, "6" info, "7" debug
    std::string category;  // the TAVRIN_CATEGORY field
    std::string message;
};

// Records every message our Logger sends to GLib's structured log (other GLib messages go on
// to the default writer). Either hold an instance for the length of a test, or call the static
// helpers after `install()`.
class LogCapture {
public:
    LogCapture();   // installs the writer (once) and clears what was recorded
    ~LogCapture();  // clears

    std::vector<CapturedLog> messages() const;
    // Whether a message with exactly this priority contains `text`.
    bool contains(const std::string& priority, const std::string& text) const;
    bool containsText(const std::string& text) const;

    // Installs the writer (once per process); call before anything logs.
    static void install();
    static void clear();
    // The recorded messages' texts, oldest first.
    static std::vector<std::string> lines();
    // How many recorded messages contain `text`.
    static int count(const std::string& text);
    static bool contains(const std::string& text) { return count(text) > 0; }
};

}  // namespace tavrin::testing

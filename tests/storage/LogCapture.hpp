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
// to the default writer). Install once per process; clear between tests.
class LogCapture {
public:
    LogCapture();   // installs the writer (once) and clears what was recorded
    ~LogCapture();  // clears

    std::vector<CapturedLog> messages() const;
    // Whether a message with exactly this priority contains `text`.
    bool contains(const std::string& priority, const std::string& text) const;
    bool containsText(const std::string& text) const;
};

}  // namespace tavrin::testing

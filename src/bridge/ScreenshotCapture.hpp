#pragma once

#include <functional>
#include <string>

namespace tavrin {

// An interactive screenshot of a part of the screen, chosen by the user, that ends up on the
// clipboard. Callers hide their own windows first; the capture only reports its outcome.
class ScreenshotCapture {
public:
    enum class Outcome {
        captured,   // the image is on the clipboard
        cancelled,  // the user dismissed the selection; the clipboard is untouched
        failed,     // no capture could be taken; the clipboard is untouched
    };
    using Completion = std::function<void(Outcome outcome, const std::string& detail)>;

    virtual ~ScreenshotCapture() = default;

    // Starts the capture and returns at once; `done` runs once, later, on the main thread.
    virtual void capture(Completion done) = 0;

    static const char* describe(Outcome outcome) {
        switch (outcome) {
            case Outcome::captured: return "captured";
            case Outcome::cancelled: return "cancelled";
            case Outcome::failed: return "failed";
        }
        return "failed";
    }
};

}  // namespace tavrin

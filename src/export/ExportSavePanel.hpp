#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tavrin {

// What the save dialog shows for one export.
struct ExportSaveRequest {
    std::string title;
    std::string message;
    std::string proposedName;
    std::string fileExtension;
    std::string contentType;
};

// The save dialog's answer: the chosen file; none when the user cancelled; or, in `failure`,
// why the dialog could give no file to write (words for the user).
struct ExportSaveAnswer {
    std::optional<std::filesystem::path> destination;
    std::optional<std::string> failure;
};

// Asks the user where to save an export. The views implement it with the desktop's save dialog.
class ExportSavePanel {
public:
    using Done = std::function<void(ExportSaveAnswer answer)>;

    virtual ~ExportSavePanel() = default;
    // `done` runs once, on the main thread.
    virtual void chooseDestination(const ExportSaveRequest& request, Done done) = 0;
    // The export is on disk at `file`: the next choice may start in its folder.
    virtual void destinationWritten(const std::filesystem::path& file) { (void)file; }
    // The export ended (cancelled) while its choice may still be open: the dialog closes and
    // its `done` does not run.
    virtual void dismiss() {}
};

}  // namespace tavrin

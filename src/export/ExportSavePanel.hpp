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

// Asks the user where to save an export. The views implement it with the desktop's save dialog.
class ExportSavePanel {
public:
    using Done = std::function<void(std::optional<std::filesystem::path> destination)>;

    virtual ~ExportSavePanel() = default;
    // `done` runs once, on the main thread: the chosen file, or none when cancelled.
    virtual void chooseDestination(const ExportSaveRequest& request, Done done) = 0;
    // The export is on disk at `file`: the next choice may start in its folder.
    virtual void destinationWritten(const std::filesystem::path& file) { (void)file; }
    // The export ended (cancelled) while its choice may still be open: the dialog closes and
    // its `done` does not run.
    virtual void dismiss() {}
};

}  // namespace tavrin

#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/files/SaveFileQuestion.hpp"

typedef struct _GtkWindow GtkWindow;

namespace tavrin {

// The desktop's save dialog, asked for through its file chooser portal: the dialog lives in the
// portal's process, over the window that asked (when the desktop lets a window be named to
// another process), so this program makes no window for it. One question at a time.
class PortalSaveDialog {
public:
    // chosen: a local file; cancelled: Cancel, Escape or the dialog's close button; failed: the
    // dialog gave no file that can be written (a place that is not a local file, the portal gone
    // while its dialog was open); unavailable: the portal could not be asked (no portal on the
    // bus, the call refused), so no dialog was shown.
    enum class Outcome { chosen, cancelled, failed, unavailable };
    struct Answer {
        Outcome outcome = Outcome::unavailable;
        std::filesystem::path file;  // when chosen
        std::string reason;          // when failed or unavailable: why, in words for the user
    };
    using Done = std::function<void(const Answer&)>;

    PortalSaveDialog();
    ~PortalSaveDialog();
    PortalSaveDialog(const PortalSaveDialog&) = delete;
    PortalSaveDialog& operator=(const PortalSaveDialog&) = delete;

    // `done` runs once, later, on the main loop.
    void ask(GtkWindow* parent, const SaveFileQuestion& question, Done done);
    // The open question is closed: its dialog goes and its `done` does not run.
    void dismiss();

private:
    struct Request;
    std::shared_ptr<Request> current_;
};

}  // namespace tavrin

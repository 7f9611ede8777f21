#pragma once

#include <chrono>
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
    // while its dialog was open), or the call failed in a way that may have reached a portal (no
    // answer in time, an error of its own), whose request is then closed, and, when the portal
    // makes it only after the call's time, closed as soon as the portal answers; unavailable: the
    // call certainly reached no portal (none on the bus, none that could start, one without a
    // file chooser), so no dialog was shown and none can come.
    enum class Outcome { chosen, cancelled, failed, unavailable };
    struct Answer {
        Outcome outcome = Outcome::unavailable;
        std::filesystem::path file;  // when chosen
        std::string reason;          // when failed or unavailable: why, in words for the user
    };
    using Done = std::function<void(const Answer&)>;

    // How long the call may take to be answered before the question fails: a portal that is
    // started for it may take a while. GDBus's own default.
    static constexpr std::chrono::milliseconds defaultCallTimeout{25000};

    explicit PortalSaveDialog(std::chrono::milliseconds callTimeout = defaultCallTimeout);
    ~PortalSaveDialog();
    PortalSaveDialog(const PortalSaveDialog&) = delete;
    PortalSaveDialog& operator=(const PortalSaveDialog&) = delete;

    // `done` runs once, later, on the main loop.
    void ask(GtkWindow* parent, const SaveFileQuestion& question, Done done);
    // The open question is closed: its dialog goes and its `done` does not run.
    void dismiss();

private:
    struct Request;
    std::chrono::milliseconds callTimeout_;
    std::shared_ptr<Request> current_;
};

}  // namespace tavrin

#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <sigc++/connection.h>

#include "core/MainQueue.hpp"
#include "platform/files/GtkSaveDialog.hpp"
#include "platform/files/PortalSaveDialog.hpp"

namespace Gtk {
class Window;
}

namespace tavrin {

// Asks the user where to save a file: the desktop's save dialog through its portal, and GTK's
// own dialog only where the portal certainly was not reached (none on the bus, none that could
// start, one without a file chooser). Cancel, Escape or the close button in the desktop's dialog
// is a cancel; a place it gives that is not a local file, the portal gone while its dialog is
// open, or a call that may have reached it failing (no answer in time) is a failure, never a
// second dialog. The question belongs to the window it asks over: that window going (hidden,
// closed) ends it as a cancel, whichever dialog asks, as a modal dialog goes with its window.
class SaveFileChooser {
public:
    using Done = std::function<void(SaveFileAnswer answer)>;
    // Holds the asking window while the desktop's dialog (another program's window, which the
    // window cannot count among its own) is open over it; the hold is let go at the answer.
    using Keep = std::function<std::shared_ptr<void>(Gtk::Window& window)>;

    // `portalCallTimeout`: how long the portal may take to answer the call.
    explicit SaveFileChooser(Keep keep = {},
                             std::chrono::milliseconds portalCallTimeout = PortalSaveDialog::defaultCallTimeout);
    ~SaveFileChooser();
    SaveFileChooser(const SaveFileChooser&) = delete;
    SaveFileChooser& operator=(const SaveFileChooser&) = delete;

    // `parent` gives the window the dialog belongs to when it opens (or null).
    void ask(std::function<Gtk::Window*()> parent, const SaveFileQuestion& question, Done done);
    // The open question is closed; its `done` does not run.
    void dismiss();

private:
    void answer(SaveFileAnswer answer);
    // The asking window went: the question closes and is answered as a cancel.
    void parentWent();

    Keep keep_;
    PortalSaveDialog portal_;
    GtkSaveDialog own_;
    std::shared_ptr<void> held_;
    sigc::connection parentHidden_;
    Done done_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

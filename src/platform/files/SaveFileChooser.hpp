#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/MainQueue.hpp"
#include "platform/files/GtkSaveDialog.hpp"
#include "platform/files/PortalSaveDialog.hpp"

namespace Gtk {
class Window;
}

namespace tavrin {

// Asks the user where to save a file: the desktop's save dialog through its portal, and GTK's
// own dialog only where the portal cannot be asked (none on the bus, the call refused). Cancel,
// Escape or the close button in the desktop's dialog is a cancel; a place it gives that is not
// a local file, or the portal gone while its dialog is open, is a failure, never a second dialog.
class SaveFileChooser {
public:
    using Done = std::function<void(SaveFileAnswer answer)>;
    // Holds the asking window while the desktop's dialog (another program's window, which the
    // window cannot count among its own) is open over it; the hold is let go at the answer.
    using Keep = std::function<std::shared_ptr<void>(Gtk::Window& window)>;

    explicit SaveFileChooser(Keep keep = {});

    // `parent` gives the window the dialog belongs to when it opens (or null).
    void ask(std::function<Gtk::Window*()> parent, const SaveFileQuestion& question, Done done);
    // The open question is closed; its `done` does not run.
    void dismiss();

private:
    Keep keep_;
    PortalSaveDialog portal_;
    GtkSaveDialog own_;
    std::shared_ptr<void> held_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

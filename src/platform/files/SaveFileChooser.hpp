#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "core/MainQueue.hpp"
#include "platform/files/GtkSaveDialog.hpp"
#include "platform/files/PortalSaveDialog.hpp"

namespace Gtk {
class Window;
}

namespace tavrin {

// Asks the user where to save a file: the desktop's save dialog through its portal, and GTK's
// own dialog only where no portal answers.
class SaveFileChooser {
public:
    using Done = std::function<void(std::optional<std::filesystem::path> file)>;

    // `parent` gives the window the dialog belongs to when it opens (or null).
    void ask(std::function<Gtk::Window*()> parent, const SaveFileQuestion& question, Done done);
    // The open question is closed; its `done` does not run.
    void dismiss();

private:
    PortalSaveDialog portal_;
    GtkSaveDialog own_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

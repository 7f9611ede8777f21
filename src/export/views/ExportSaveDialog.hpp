#pragma once

#include <filesystem>
#include <functional>

#include <gtkmm/window.h>

#include "export/ExportSavePanel.hpp"
#include "platform/files/SaveFileChooser.hpp"

namespace tavrin {

// The desktop's save dialog for an export, over the window that asked for it: the proposed
// name, a filter of the format's type, folder creation allowed.
class ExportSaveDialog : public ExportSavePanel {
public:
    // `parent` gives the window the dialog belongs to at the moment it opens (or null);
    // `keepParent` holds it while the desktop's dialog is open over it.
    explicit ExportSaveDialog(std::function<Gtk::Window*()> parent, SaveFileChooser::Keep keepParent = {});

    void chooseDestination(const ExportSaveRequest& request, Done done) override;
    void destinationWritten(const std::filesystem::path& file) override;
    void dismiss() override;

    // The folder the dialog opens in: the one the last export went to while it still exists,
    // else the user's Documents folder (XDG), else the home folder.
    static std::filesystem::path startFolder();
    // The user default that remembers the folder of the last export written.
    static constexpr const char* lastFolderKey = "lastExportFolder";

private:
    std::function<Gtk::Window*()> parent_;
    SaveFileChooser chooser_;
    Done done_;
};

}  // namespace tavrin

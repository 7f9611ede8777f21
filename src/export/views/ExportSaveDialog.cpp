#include "export/views/ExportSaveDialog.hpp"

#include <giomm/file.h>
#include <gtkmm/dialog.h>
#include <gtkmm/filefilter.h>

#include "core/MainQueue.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {

ExportSaveDialog::ExportSaveDialog(std::function<Gtk::Window*()> parent) : parent_(std::move(parent)) {}

std::filesystem::path ExportSaveDialog::startFolder() {
    std::error_code error;
    const std::filesystem::path last = UserDefaults::standard().stringForKey(lastFolderKey);
    if (!last.empty() && std::filesystem::is_directory(last, error)) return last;
    if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
        documents && std::filesystem::is_directory(documents, error))
        return documents;
    return g_get_home_dir();
}

ExportSaveDialog::~ExportSaveDialog() {
    if (dialog_) dialog_->hide();
}

void ExportSaveDialog::destinationWritten(const std::filesystem::path& file) {
    UserDefaults::standard().setString(lastFolderKey, file.parent_path().string());
}

void ExportSaveDialog::dismiss() {
    if (!dialog_) return;
    dialog_->hide();
    done_ = nullptr;
    // Not while a signal of the dialog may be on the stack.
    MainQueue::async([dialog = std::move(dialog_)] {});
}

void ExportSaveDialog::chooseDestination(const ExportSaveRequest& request, Done done) {
    if (dialog_) dialog_->hide();
    if (auto earlier = std::move(done_)) earlier(std::nullopt);
    done_ = std::move(done);

    Gtk::Window* parent = parent_ ? parent_() : nullptr;
    dialog_ = Gtk::FileChooserNative::create(request.title, Gtk::FileChooser::Action::SAVE, "_Save", "_Cancel");
    if (parent) dialog_->set_transient_for(*parent);
    dialog_->set_modal(true);
    dialog_->set_create_folders(true);
    auto filter = Gtk::FileFilter::create();
    filter->set_name(request.fileExtension == "json" ? "JSON" : "PDF");
    filter->add_mime_type(request.contentType);
    filter->add_suffix(request.fileExtension);
    dialog_->add_filter(filter);
    dialog_->set_filter(filter);
    // Not the program's working folder: where the user keeps documents, or went last time.
    dialog_->set_current_folder(Gio::File::create_for_path(startFolder().string()));
    dialog_->set_current_name(request.proposedName);

    dialog_->signal_response().connect([this](int response) {
        std::optional<std::filesystem::path> destination;
        if (response == static_cast<int>(Gtk::ResponseType::ACCEPT)) {
            if (auto file = dialog_->get_file()) {
                if (auto path = file->get_path(); !path.empty()) destination = path;
            }
        }
        dialog_->hide();
        auto dialog = std::move(dialog_);
        auto answer = std::move(done_);
        done_ = nullptr;
        // The dialog goes after its own signal has returned.
        MainQueue::async([dialog] {});
        if (answer) answer(destination);
    });
    dialog_->show();
}

}  // namespace tavrin

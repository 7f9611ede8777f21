/*
 * Opens the desktop save dialog for an export and remembers the folder the last export went to.
 * done_ holds at most one pending callback. A new request answers the old one with an empty result
 * before replacing it, and dismiss drops it without a call.
 */
#include "export/views/ExportSaveDialog.hpp"

#include <utility>

#include "core/UserDefaults.hpp"

namespace tavrin {

ExportSaveDialog::ExportSaveDialog(std::function<Gtk::Window*()> parent, SaveFileChooser::Keep keepParent)
    : parent_(std::move(parent)), chooser_(std::move(keepParent)) {}

std::filesystem::path ExportSaveDialog::startFolder() {
    std::error_code error;
    const std::filesystem::path last = UserDefaults::standard().stringForKey(lastFolderKey);
    // The remembered folder is used only while it is still a directory; passing `error` keeps
    // is_directory from throwing.
    if (!last.empty() && std::filesystem::is_directory(last, error)) return last;
    if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
        documents && std::filesystem::is_directory(documents, error))
        return documents;
    return g_get_home_dir();
}

void ExportSaveDialog::destinationWritten(const std::filesystem::path& file) {
    // Only the folder is stored; startFolder reads it back for the next export.
    UserDefaults::standard().setString(lastFolderKey, file.parent_path().string());
}

void ExportSaveDialog::dismiss() {
    chooser_.dismiss();
    done_ = nullptr;
}

void ExportSaveDialog::chooseDestination(const ExportSaveRequest& request, Done done) {
    chooser_.dismiss();
    // A request still waiting gets an empty answer before the new one replaces it.
    if (auto earlier = std::exchange(done_, nullptr)) earlier({});
    done_ = std::move(done);

    SaveFileQuestion question;
    question.title = request.title;
    question.proposedName = request.proposedName;
    // Not the program's working folder: where the user keeps documents, or went last time.
    question.folder = startFolder();
    question.typeName = request.fileExtension == "json" ? "JSON" : "PDF";
    question.contentType = request.contentType;
    question.suffix = request.fileExtension;
    chooser_.ask(parent_, question, [this](SaveFileAnswer chosen) {
        // Taking done_ by exchange clears it before the call, so a second answer finds nothing to
        // call.
        if (auto answer = std::exchange(done_, nullptr)) answer({std::move(chosen.file), std::move(chosen.failure)});
    });
}

}  // namespace tavrin

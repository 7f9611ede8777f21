#include "platform/files/GtkSaveDialog.hpp"

#include <gtk/gtk.h>
#include <gtkmm/window.h>

#include <utility>

namespace tavrin {

GtkSaveDialog::~GtkSaveDialog() { dismiss(); }

void GtkSaveDialog::dismiss() {
    done_ = nullptr;
    // Out of GTK's list while still shown; GTK frees it once nothing holds it (a signal it is
    // emitting holds it until it returns).
    if (GtkWindow* dialog = std::exchange(dialog_, nullptr)) gtk_window_destroy(dialog);
}

void GtkSaveDialog::ask(Gtk::Window* parent, const SaveFileQuestion& question, Done done) {
    dismiss();
    done_ = std::move(done);
    // Made with its role as the dialog's own: left to the class, the accessible object GTK makes
    // as this program shows the dialog is a plain widget's, which screen readers read as a
    // "filler" rather than a dialog.
    GtkWidget* dialog = GTK_WIDGET(g_object_new(GTK_TYPE_FILE_CHOOSER_DIALOG, "title", question.title.c_str(), "action",
                                                GTK_FILE_CHOOSER_ACTION_SAVE, "accessible-role",
                                                GTK_ACCESSIBLE_ROLE_DIALOG, nullptr));
    if (parent) gtk_window_set_transient_for(GTK_WINDOW(dialog), parent->gobj());
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_Save", GTK_RESPONSE_ACCEPT);
    dialog_ = GTK_WINDOW(dialog);
    gtk_window_set_modal(dialog_, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_create_folders(chooser, TRUE);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, question.typeName.c_str());
    if (!question.contentType.empty()) gtk_file_filter_add_mime_type(filter, question.contentType.c_str());
    if (!question.suffix.empty()) gtk_file_filter_add_suffix(filter, question.suffix.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
    gtk_file_chooser_set_filter(chooser, filter);
    g_object_unref(filter);
    if (!question.folder.empty()) {
        GFile* folder = g_file_new_for_path(question.folder.c_str());
        gtk_file_chooser_set_current_folder(chooser, folder, nullptr);
        g_object_unref(folder);
    }
    gtk_file_chooser_set_current_name(chooser, question.proposedName.c_str());
    g_signal_connect(dialog, "response", G_CALLBACK(&GtkSaveDialog::responded), this);
    gtk_window_present(dialog_);
}

void GtkSaveDialog::responded(GtkWidget* dialog, int response, void* data) {
    auto* self = static_cast<GtkSaveDialog*>(data);
    std::optional<std::filesystem::path> file;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (GFile* chosen = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog))) {
            if (char* path = g_file_get_path(chosen)) {
                file = path;
                g_free(path);
            }
            g_object_unref(chosen);
        }
    }
    auto answer = std::exchange(self->done_, nullptr);
    self->dismiss();
    if (answer) answer(file);
}

}  // namespace tavrin

/*
 * Shows a modal warning with Cancel and Remove buttons and turns the user's response into the
 * single yes-or-no answer the caller waits for.
 */
#include "app/views/BookmarkRemovalAlert.hpp"

#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include "bridge/WebViewStore.hpp"
#include "platform/windows/WindowRelease.hpp"
#include "storage/BookmarkedChat.hpp"

namespace tavrin {

void BookmarkRemovalAlert::ask(const BookmarkedChat& bookmark, const std::shared_ptr<WebViewStore>& page,
                               std::function<void(bool remove)> answer) {
    auto* dialog = new Gtk::MessageDialog("Conversation not found", false, Gtk::MessageType::WARNING,
                                          Gtk::ButtonsType::NONE, true);
    // With no page, or a page without a window, the dialog has no parent and stands on its own.
    if (GtkWindow* window = page ? page->window() : nullptr) dialog->set_transient_for(*Glib::wrap(window));
    dialog->set_secondary_text("The conversation of the bookmark \u201c" + bookmark.title +
                               "\u201d could not be found. Remove the bookmark?");
    dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
    dialog->add_button("Remove", Gtk::ResponseType::OK)->add_css_class("destructive-action");
    // Enter answers Cancel. Any response other than Remove, closing the dialog included, answers
    // false, so the bookmark is kept.
    dialog->set_default_response(Gtk::ResponseType::CANCEL);
    dialog->signal_response().connect([dialog, answer](int response) {
        // The dialog was made with new, so it lives until this response. It is released before the
        // answer runs.
        WindowRelease::release(dialog);
        answer(response == Gtk::ResponseType::OK);
    });
    dialog->show();
}

}  // namespace tavrin

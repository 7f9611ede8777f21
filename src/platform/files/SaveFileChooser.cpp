#include "platform/files/SaveFileChooser.hpp"

#include <gtkmm/window.h>

#include "core/Logger.hpp"

namespace tavrin {

void SaveFileChooser::ask(std::function<Gtk::Window*()> parent, const SaveFileQuestion& question, Done done) {
    dismiss();
    Gtk::Window* window = parent ? parent() : nullptr;
    std::function<void(const PortalSaveDialog::Answer&)> answered =
        [this, parent, question, done](const PortalSaveDialog::Answer& answer) {
            switch (answer.outcome) {
                case PortalSaveDialog::Outcome::chosen: return done(answer.file);
                case PortalSaveDialog::Outcome::cancelled: return done(std::nullopt);
                case PortalSaveDialog::Outcome::unavailable: break;
            }
            Logger::shared().info("Save dialog: no portal dialog (" + answer.reason + "), using GTK's own");
            // The window asked for again: the first may have gone meanwhile.
            own_.ask(parent ? parent() : nullptr, question, done);
        };
    portal_.ask(window ? window->gobj() : nullptr, question, lifetime_.wrap(std::move(answered)));
}

void SaveFileChooser::dismiss() {
    portal_.dismiss();
    own_.dismiss();
}

}  // namespace tavrin

#include "platform/files/SaveFileChooser.hpp"

#include <gtkmm/window.h>

#include <utility>

#include "core/Logger.hpp"

namespace tavrin {

SaveFileChooser::SaveFileChooser(Keep keep) : keep_(std::move(keep)) {}

void SaveFileChooser::ask(std::function<Gtk::Window*()> parent, const SaveFileQuestion& question, Done done) {
    dismiss();
    Gtk::Window* window = parent ? parent() : nullptr;
    if (window && keep_) held_ = keep_(*window);
    std::function<void(const PortalSaveDialog::Answer&)> answered =
        [this, parent, question, done](const PortalSaveDialog::Answer& answer) {
            held_.reset();
            switch (answer.outcome) {
                case PortalSaveDialog::Outcome::chosen: return done({answer.file, std::nullopt});
                case PortalSaveDialog::Outcome::cancelled: return done({});
                case PortalSaveDialog::Outcome::failed: return done({std::nullopt, answer.reason});
                case PortalSaveDialog::Outcome::unavailable: break;
            }
            Logger::shared().info("Save dialog: no portal dialog (" + answer.reason + "), using GTK's own");
            // The window asked for again: the first may have gone meanwhile.
            own_.ask(parent ? parent() : nullptr, question,
                     [done](std::optional<std::filesystem::path> file) { done({std::move(file), std::nullopt}); });
        };
    portal_.ask(window ? window->gobj() : nullptr, question, lifetime_.wrap(std::move(answered)));
}

void SaveFileChooser::dismiss() {
    portal_.dismiss();
    own_.dismiss();
    held_.reset();
}

}  // namespace tavrin

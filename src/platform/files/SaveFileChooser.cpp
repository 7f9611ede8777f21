/*
 * Asks where to save a file, first through the desktop's portal dialog and, only when the portal
 * is unavailable, through GTK's own dialog over whatever window `parent` returns then. The
 * caller's `done` runs at most once, because it is taken out with std::exchange before it runs. It
 * hears a file, a reason for failing, or an empty answer on cancel or when the parent window
 * leaves the screen. Each `ask` first dismisses both dialogs, so only one question is open at a
 * time.
 */
#include "platform/files/SaveFileChooser.hpp"

#include <gtkmm/window.h>

#include <utility>

#include "core/Logger.hpp"

namespace tavrin {

SaveFileChooser::SaveFileChooser(Keep keep, std::chrono::milliseconds portalCallTimeout)
    : keep_(std::move(keep)), portal_(portalCallTimeout) {}

SaveFileChooser::~SaveFileChooser() { parentHidden_.disconnect(); }

void SaveFileChooser::ask(std::function<Gtk::Window*()> parent, const SaveFileQuestion& question, Done done) {
    dismiss();
    done_ = std::move(done);
    Gtk::Window* window = parent ? parent() : nullptr;
    if (window) {
        if (keep_) held_ = keep_(*window);
        // Off the screen, whether hidden or released (destroyed while shown, which is no hide).
        parentHidden_ = window->signal_unmap().connect(lifetime_.wrap([this] { parentWent(); }));
    }
    std::function<void(const PortalSaveDialog::Answer&)> answered =
        [this, parent, question](const PortalSaveDialog::Answer& portalAnswer) {
            // A failed portal call that may have reached a portal is passed on as a failure; only
            // unavailable falls through to GTK's dialog.
            switch (portalAnswer.outcome) {
                case PortalSaveDialog::Outcome::chosen: return answer({portalAnswer.file, std::nullopt});
                case PortalSaveDialog::Outcome::cancelled: return answer({});
                case PortalSaveDialog::Outcome::failed: return answer({std::nullopt, portalAnswer.reason});
                case PortalSaveDialog::Outcome::unavailable: break;
            }
            // The hold from `keep_` ends here because GTK's dialog may sit over a different
            // window.
            held_.reset();
            Logger::shared().info("Save dialog: no portal dialog (" + portalAnswer.reason + "), using GTK's own");
            // The window asked for again: the first may have gone meanwhile.
            std::function<void(std::optional<std::filesystem::path>)> chosen =
                [this](std::optional<std::filesystem::path> file) {
                    answer({std::move(file), std::nullopt});
                };
            own_.ask(parent ? parent() : nullptr, question, lifetime_.wrap(std::move(chosen)));
        };
    portal_.ask(window ? window->gobj() : nullptr, question, lifetime_.wrap(std::move(answered)));
}

void SaveFileChooser::answer(SaveFileAnswer given) {
    // The unmap watch and hold end before `done` runs, so a window hidden inside `done` cannot end
    // the question a second time.
    parentHidden_.disconnect();
    held_.reset();
    if (auto done = std::exchange(done_, nullptr)) done(std::move(given));
}

void SaveFileChooser::parentWent() {
    // Taken before `dismiss`, which clears `done_`, so the caller still hears an empty answer, as
    // for Cancel.
    auto done = std::exchange(done_, nullptr);
    dismiss();
    Logger::shared().info("Save dialog closed with the window it asked over");
    if (done) done({});
}

void SaveFileChooser::dismiss() {
    done_ = nullptr;
    parentHidden_.disconnect();
    portal_.dismiss();
    own_.dismiss();
    held_.reset();
}

}  // namespace tavrin

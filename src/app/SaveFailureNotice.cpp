#include "app/SaveFailureNotice.hpp"

#include <gtkmm/application.h>
#include <gtkmm/messagedialog.h>

#include "core/UserDefaults.hpp"

namespace tavrin {

SaveFailureNotice::SaveFailureNotice(Glib::RefPtr<Gtk::Application> application, UserDefaults& defaults)
    : application_(std::move(application)) {
    connection_ = defaults.signalSaveFailed().connect([this](const std::string& reason) { show(reason); });
}

SaveFailureNotice::~SaveFailureNotice() { connection_.disconnect(); }

void SaveFailureNotice::show(const std::string& reason) {
    Gtk::Window* front = application_ ? application_->get_active_window() : nullptr;
    // A profile sheet shows the reason in itself.
    if (front && front->get_visible() && front->get_modal() && front != alert_.get()) return;
    report(text(reason),
           "The change was not made. Free some space or check the permissions of the settings folder, then try "
           "again.");
}

void SaveFailureNotice::report(const std::string& message, const std::string& detail) {
    if (alert_ && alert_->get_visible()) {
        alert_->set_message(message);
        alert_->set_secondary_text(detail);
        alert_->present();
        return;
    }
    // Over the window in front, chosen before the old alert goes.
    Gtk::Window* front = application_ ? application_->get_active_window() : nullptr;
    if (front && (front == alert_.get() || !front->get_visible())) front = nullptr;
    auto alert = std::make_unique<Gtk::MessageDialog>(message, false, Gtk::MessageType::ERROR, Gtk::ButtonsType::OK,
                                                      false);
    alert->set_title("Tavrin");
    alert->set_secondary_text(detail);
    if (front) alert->set_transient_for(*front);
    alert->set_hide_on_close(true);
    alert->signal_response().connect([this](int) { alert_->hide(); });
    alert_ = std::move(alert);
    alert_->present();
}

}  // namespace tavrin

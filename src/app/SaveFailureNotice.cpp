#include "app/SaveFailureNotice.hpp"

#include <gtkmm/application.h>
#include <gtkmm/messagedialog.h>

#include "core/UserDefaults.hpp"
#include "ui/FailureAlert.hpp"
#include "ui/SecondaryWindowPlacement.hpp"
#include "settings/LoginItemService.hpp"

namespace tavrin {

namespace {

constexpr const char* settingsFolderHint =
    "The change was not made. Free some space or check the permissions of the settings folder, then try again.";
constexpr const char* autostartFolderHint =
    "Launch at Login was not changed. Free some space or check the permissions of the autostart folder, then try "
    "again.";

}  // namespace

SaveFailureNotice::SaveFailureNotice(Glib::RefPtr<Gtk::Application> application, UserDefaults& defaults,
                                     LoginItemService& loginItem)
    : application_(std::move(application)) {
    connection_ =
        defaults.signalSaveFailed().connect([this](const std::string& reason) { show(reason, settingsFolderHint); });
    loginItemFailed_ =
        loginItem.signalFailed().connect([this](const std::string& reason) { show(reason, autostartFolderHint); });
}

SaveFailureNotice::~SaveFailureNotice() {
    connection_.disconnect();
    loginItemFailed_.disconnect();
}

Gtk::Window* SaveFailureNotice::frontWindow() const {
    // The window with the keyboard, Settings included; else the application's last one.
    if (auto* focused = SecondaryWindowPlacement::activeWindow(alert_.get())) return focused;
    return application_ ? application_->get_active_window() : nullptr;
}

void SaveFailureNotice::show(const std::string& reason, const char* detail) {
    Gtk::Window* front = frontWindow();
    // A profile sheet shows the reason in itself.
    if (front && front->get_visible() && front->get_modal() && front != alert_.get()) return;
    report(text(reason), detail);
}

void SaveFailureNotice::report(const std::string& message, const std::string& detail) {
    if (alert_ && alert_->get_visible()) {
        alert_->set_message(message);
        alert_->set_secondary_text(detail);
        alert_->present();
        return;
    }
    // Over the window in front, chosen before the old alert goes.
    Gtk::Window* front = frontWindow();
    if (front && (front == alert_.get() || !front->get_visible())) front = nullptr;
    auto alert = FailureAlert::make(message, false);
    alert->set_secondary_text(detail);
    if (front) alert->set_transient_for(*front);
    alert_ = std::move(alert);
    alert_->present();
}

}  // namespace tavrin

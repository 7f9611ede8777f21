/*
 * Listens for the save failures of the user defaults and for the failures of the login item, and
 * turns each one into the shared failure alert with the matching hint. show skips the alert when a
 * visible modal window other than the alert is in front. report shows the alert over the front
 * window.
 */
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

// Disconnecting keeps the lambdas, which capture this, from running once the notice is gone.
SaveFailureNotice::~SaveFailureNotice() {
    connection_.disconnect();
    loginItemFailed_.disconnect();
}

Gtk::Window* SaveFailureNotice::frontWindow() const {
    // The window with the keyboard, Settings included; else the application's last one.
    if (auto* focused = SecondaryWindowPlacement::activeWindow(alert_.dialog())) return focused;
    return application_ ? application_->get_active_window() : nullptr;
}

void SaveFailureNotice::show(const std::string& reason, const char* detail) {
    Gtk::Window* front = frontWindow();
    // A profile sheet shows the reason in itself.
    if (front && front->get_visible() && front->get_modal() && front != alert_.dialog()) return;
    report(text(reason), detail);
}

void SaveFailureNotice::report(const std::string& message, const std::string& detail) {
    // Over the window in front, unless the alert is on screen already.
    Gtk::Window* front = frontWindow();
    // The alert shows without a parent when it is itself in front or the front window is hidden.
    if (front && (front == alert_.dialog() || !front->get_visible())) front = nullptr;
    alert_.show(message, detail, front);
}

}  // namespace tavrin

#include "platform/updates/UpdateAlert.hpp"

#include <gtkmm/messagedialog.h>
#include <giomm/appinfo.h>

#include <string>

#include "core/Logger.hpp"

namespace tavrin {

void UpdateAlert::present(const UpdateCheckResult& result, bool) {
    std::string title;
    std::string detail;
    bool offerPage = false;
    switch (result.outcome) {
        case UpdateCheckResult::Outcome::updateAvailable:
            title = "Tavrin " + result.latestVersion + " is available";
            detail = "You have version " + result.currentVersion + ". Open the release page to get the new version.";
            offerPage = true;
            break;
        case UpdateCheckResult::Outcome::upToDate:
            title = "You're up to date";
            detail = "Tavrin " + result.currentVersion + " is the newest version.";
            break;
        case UpdateCheckResult::Outcome::notConfigured:
            title = "Updates come from your package manager";
            detail = "This copy of Tavrin has no release feed. Update it with your distribution's package manager.";
            break;
        case UpdateCheckResult::Outcome::failed:
            title = "Couldn't check for updates";
            detail = result.errorMessage;
            break;
    }
    auto* dialog = new Gtk::MessageDialog(title, false, Gtk::MessageType::INFO,
                                          offerPage ? Gtk::ButtonsType::NONE : Gtk::ButtonsType::OK, false);
    dialog->set_secondary_text(detail);
    dialog->set_title("Software Update");
    if (offerPage) {
        dialog->add_button("Later", Gtk::ResponseType::CANCEL);
        dialog->add_button("Open Release Page", Gtk::ResponseType::ACCEPT);
        dialog->set_default_response(Gtk::ResponseType::ACCEPT);
    }
    std::string page = result.releasePageURL;
    dialog->signal_response().connect([dialog, page](int response) {
        if (response == Gtk::ResponseType::ACCEPT && !page.empty()) {
            try {
                Gio::AppInfo::launch_default_for_uri(page);
            } catch (const Glib::Error& error) {
                Logger::shared().warning("Could not open the release page: " + std::string(error.what()));
            }
        }
        dialog->hide();
        delete dialog;
    });
    dialog->present();
}

}  // namespace tavrin

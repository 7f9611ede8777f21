#pragma once

#include <memory>
#include <string>

#include <glibmm/refptr.h>
#include <sigc++/connection.h>

#include "ui/FailureAlert.hpp"

namespace Gtk {
class Application;
class MessageDialog;
class Window;
}  // namespace Gtk

namespace tavrin {

class LoginItemService;
class UserDefaults;

// Tells the user when a change of settings could not be written (the user defaults, or the
// login item's autostart entry): an alert "Could not save settings: <reason>" over the window in
// front (one at a time; a later failure replaces its reason), its text wrapped so that it is no
// wider than that window's content needs. A sheet that made the change and shows the reason itself is left to do so.
// Other failures of a user's request (a profile that cannot be switched to) use the same alert.
class SaveFailureNotice {
public:
    SaveFailureNotice(Glib::RefPtr<Gtk::Application> application, UserDefaults& defaults, LoginItemService& loginItem);
    ~SaveFailureNotice();
    SaveFailureNotice(const SaveFailureNotice&) = delete;
    SaveFailureNotice& operator=(const SaveFailureNotice&) = delete;

    static std::string text(const std::string& reason) { return "Could not save settings: " + reason; }

    // The alert with `message`, and `detail` below it.
    void report(const std::string& message, const std::string& detail);

private:
    void show(const std::string& reason, const char* detail);
    Gtk::Window* frontWindow() const;

    Glib::RefPtr<Gtk::Application> application_;
    FailureAlert alert_{false};
    sigc::connection connection_;
    sigc::connection loginItemFailed_;
};

}  // namespace tavrin

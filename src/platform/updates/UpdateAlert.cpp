/*
 * Shows the result of an update check in a small window of its own. The window has a heading and
 * detail text chosen by outcome, and either Later and Open Release Page buttons or a single OK
 * button. It is made transient for the user's active or visible window when there is one. The
 * close request, every button and the release page path all end in WindowRelease::release.
 */
#include "platform/updates/UpdateAlert.hpp"

#include <giomm/appinfo.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <string>

#include "platform/files/DefaultApplication.hpp"
#include "platform/windows/WindowRelease.hpp"
#include "platform/x11/AccessibleRootAnchor.hpp"
#include "core/Logger.hpp"

namespace tavrin {

namespace {

// The window the user is looking at, if any: the active one, else any shown one.
Gtk::Window* shownWindow() {
    Gtk::Window* shown = nullptr;
    for (auto* window : Gtk::Window::list_toplevels()) {
        // Hidden windows and accessibility anchor windows are skipped, so the alert is never made
        // transient for one of them.
        if (!window || !window->get_visible() || AccessibleRootAnchor::isAnchor(*window)) continue;
        // An active window wins at once; otherwise the first visible window in list order is used.
        if (window->is_active()) return window;
        if (!shown) shown = window;
    }
    return shown;
}

}  // namespace

void UpdateAlert::present(const UpdateCheckResult& result, bool) {
    std::string title;
    std::string detail;
    bool offerPage = false;
    // Only updateAvailable offers the release page. For failed, the checker's error message
    // becomes the detail text.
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
    // A window of its own rather than a dialog: it usually comes from the tray's menu, with no
    // window of ours on screen to belong to.
    auto* window = new Gtk::Window();
    window->set_title("Tavrin Updates");
    window->set_resizable(false);
    // A height of -1 leaves the height to the content, so long wrapped text grows the window.
    window->set_default_size(420, -1);
    if (auto* parent = shownWindow()) window->set_transient_for(*parent);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    box->set_margin(18);
    auto* heading = Gtk::make_managed<Gtk::Label>(title);
    heading->add_css_class("title-3");
    heading->set_halign(Gtk::Align::START);
    heading->set_wrap(true);
    box->append(*heading);
    auto* text = Gtk::make_managed<Gtk::Label>(detail);
    text->set_halign(Gtk::Align::START);
    text->set_wrap(true);
    // The 50-character width makes the wrapped text break at a readable width instead of
    // stretching the window.
    text->set_max_width_chars(50);
    box->append(*text);
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    buttons->set_halign(Gtk::Align::END);
    box->append(*buttons);
    window->set_child(*box);

    auto close = [window]() {
        // Gone at once; freed once the click that closed it is over.
        WindowRelease::release(window);
    };
    // Connected before the default handler (the false argument). Returning true stops the default
    // close handling, so release goes only through close.
    window->signal_close_request().connect(
        [close]() {
            close();
            return true;
        },
        false);
    std::string page = result.releasePageURL;
    if (offerPage) {
        auto* later = Gtk::make_managed<Gtk::Button>("Later");
        later->signal_clicked().connect(close);
        buttons->append(*later);
        auto* open = Gtk::make_managed<Gtk::Button>("Open Release Page");
        open->add_css_class("suggested-action");
        // The page is captured by value. An empty page only closes the window. A failure to open
        // it is logged, and the window closes anyway.
        open->signal_clicked().connect([close, page]() {
            if (!page.empty()) {
                const std::string reason = DefaultApplication::open(page);
                if (!reason.empty()) Logger::shared().warning("Could not open the release page: " + reason);
            }
            close();
        });
        buttons->append(*open);
        // As the default widget, Open Release Page is what Enter activates; in the other branch it
        // is OK.
        window->set_default_widget(*open);
    } else {
        auto* ok = Gtk::make_managed<Gtk::Button>("OK");
        ok->signal_clicked().connect(close);
        buttons->append(*ok);
        window->set_default_widget(*ok);
    }
    window->present();
}

}  // namespace tavrin

#pragma once

#include <functional>

#include <giomm/networkmonitor.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <sigc++/connection.h>

#include "bridge/PageLoadFailure.hpp"

namespace tavrin {

// What a hosted page shows instead of a blank view when it could not load: what failed (the
// user is offline, or the host and the network's reason) and "Try Again". While it shows, the
// page is loaded again by itself when the desktop reports the network back.
class PageLoadFailureView : public Gtk::Box {
public:
    explicit PageLoadFailureView(std::function<void()> retry);
    ~PageLoadFailureView() override;

    // Shows the failure (again, after a retry that failed too). When the keyboard was on the
    // page it covers (or nowhere), "Try Again" takes it; elsewhere in the window, it stays there.
    void showFailure(const PageLoadFailure& failure);
    // The page loaded: the view goes away. True when it had the keyboard (on "Try Again", or
    // lost with the retry that loaded the page): the keyboard is then the page's again.
    bool pageLoaded();

    // The title shown for a failure, given whether the desktop has a network at all.
    static std::string titleFor(const PageLoadFailure& failure, bool networkAvailable);
    static std::string detailFor(const PageLoadFailure& failure, bool networkAvailable);

private:
    // Whether the keyboard is nowhere in the window, or inside the page this view covers (this
    // view included).
    bool keyboardOnThePage();
    void tryAgain();
    void networkChanged(bool available);

    std::function<void()> retry_;
    Gtk::Label title_;
    Gtk::Label detail_;
    Gtk::Button tryAgain_;
    Glib::RefPtr<Gio::NetworkMonitor> monitor_;
    sigc::connection networkConnection_;
    bool networkWasAvailable_ = true;
};

}  // namespace tavrin

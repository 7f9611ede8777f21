/*
 * Creates and owns the first-run window: fixed size, a close-only title bar, and an OnboardingView
 * wired to the desktop permission adapter, the session type, the tray state and a restart action.
 * The window lives in a unique_ptr. close() passes it to WindowRelease and leaves the pointer
 * empty, which is why showWindow and restart check it first. Every close request from the window
 * manager is routed to close(), and the destructor calls close() as well.
 */
#include "onboarding/views/OnboardingWindowController.hpp"

#include "platform/tray/StatusNotifierItem.hpp"

#include <string>

#include <gtkmm/headerbar.h>
#include <gtkmm/messagedialog.h>

#include "core/Logger.hpp"
#include "ui/ApplicationKeys.hpp"
#include "ui/SecondaryWindowPlacement.hpp"
#include "onboarding/views/OnboardingView.hpp"
#include "platform/process/AppRelauncher.hpp"
#include "platform/windows/WindowRelease.hpp"

namespace tavrin {
namespace {

// Picks Wayland when the GObject type name of the widget's display contains "Wayland"; any other
// name, and a missing display, count as X11.
OnboardingViewModel::Session currentSession(const Gtk::Widget& widget) {
    auto display = widget.get_display();
    const std::string type = display ? G_OBJECT_TYPE_NAME(display->gobj()) : "";
    return type.find("Wayland") != std::string::npos ? OnboardingViewModel::Session::wayland
                                                     : OnboardingViewModel::Session::x11;
}

}  // namespace

OnboardingWindowController::OnboardingWindowController(std::function<void()> onComplete,
                                                       ShortcutPreferences& preferences, HotKeyCenter& hotKeys,
                                                       PermissionManager& permissions,
                                                       const Glib::RefPtr<Gtk::Application>& application)
    : permissions_(permissions), window_(std::make_unique<Gtk::Window>()) {
    window_->set_title("Welcome to Tavrin");
    ApplicationKeys::join(*window_, application);
    // A bare title bar: closable, neither resizable nor minimisable.
    auto* titleBar = Gtk::make_managed<Gtk::HeaderBar>();
    titleBar->set_title_widget(*Gtk::make_managed<Gtk::Box>());
    titleBar->set_decoration_layout(":close");
    titleBar->add_css_class("flat");
    window_->set_titlebar(*titleBar);
    window_->set_resizable(false);
    // Returning true stops GTK's own close handling, so closing always goes through close().
    // Passing false as the second argument runs the handler before the default one.
    window_->signal_close_request().connect(
        [this]() {
            Logger::shared().debug("Onboarding window will close");
            close();
            return true;
        },
        false);
    // Tray presence and the session type are read once here and fixed for the window's life.
    OnboardingView::Services services{permissions_, currentSession(*window_), preferences, hotKeys,
                                      [this]() { restart(); }, StatusNotifierItem::watcherPresent()};
    view_ = Gtk::make_managed<OnboardingView>(services, std::move(onComplete));
    window_->set_child(*view_);
    // In the middle of the screen, not where the window manager puts a new window.
    SecondaryWindowPlacement::centreOver(*window_, nullptr);
    Logger::shared().info("\U0001F3AC OnboardingWindowController initialized");
}

OnboardingWindowController::~OnboardingWindowController() { close(); }

void OnboardingWindowController::showWindow() {
    if (window_) window_->present();
}

void OnboardingWindowController::close() { WindowRelease::release(std::move(window_)); }

// Any return from relaunch leads to the warning dialog, with the returned text as its detail, as
// long as the window still exists.
void OnboardingWindowController::restart() {
    const std::string problem = AppRelauncher::relaunch();
    if (!window_) return;
    // The modal dialog is allocated on the heap and deletes itself in its own response handler,
    // whichever response is given.
    auto* dialog = new Gtk::MessageDialog(*window_, "Restart failed", false, Gtk::MessageType::WARNING,
                                          Gtk::ButtonsType::OK, true);
    dialog->set_secondary_text(problem);
    dialog->signal_response().connect([dialog](int) { delete dialog; });
    dialog->present();
}

}  // namespace tavrin

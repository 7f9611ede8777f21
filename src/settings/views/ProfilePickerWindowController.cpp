#include "settings/views/ProfilePickerWindowController.hpp"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/headerbar.h>

#include "core/MainQueue.hpp"
#include "ui/ApplicationKeys.hpp"
#include "platform/x11/X11Window.hpp"
#include "settings/views/ProfilePickerView.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {

namespace {

// The application's focused window other than `except`, if any.
Gtk::Window* activeWindow(const Gtk::Window* except) {
    for (auto* window : Gtk::Window::list_toplevels()) {
        if (window != except && window->get_visible() && window->is_active()) return window;
    }
    return nullptr;
}

}  // namespace

ProfilePickerWindowController::ProfilePickerWindowController(ProfileManager& profileManager,
                                                             Glib::RefPtr<Gtk::Application> application)
    : profileManager_(profileManager), application_(std::move(application)) {}

ProfilePickerWindowController::~ProfilePickerWindowController() = default;

void ProfilePickerWindowController::show(Gtk::Window* anchor) {
    close();
    if (!anchor || !anchor->get_visible()) anchor = activeWindow(nullptr);

    ProfilePickerViewModel model(
        profileManager_, profileManager_.activeProfileId(),
        [this](const std::string& id) {
            close();
            profileManager_.switchProfile(id);
        },
        [this]() { close(); });
    window_ = std::make_unique<Gtk::Window>();
    auto* view = Gtk::make_managed<ProfilePickerView>(std::move(model));
    view_ = view;
    window_->set_title("Switch Profile");
    window_->set_resizable(false);
    window_->set_hide_on_close(true);
    // A bare title bar that keeps only the close button; the heading is in the content.
    auto* titlebar = Gtk::make_managed<Gtk::HeaderBar>();
    titlebar->set_title_widget(*Gtk::make_managed<Gtk::Box>());
    titlebar->set_decoration_layout(":close");
    titlebar->add_css_class("flat");
    window_->set_titlebar(*titlebar);
    window_->set_child(*view);
    ApplicationKeys::join(*window_, application_);
    if (anchor) window_->set_transient_for(*anchor);

    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this, view](guint keyval, guint, Gdk::ModifierType state) {
            const auto mods = state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::SHIFT_MASK |
                                       Gdk::ModifierType::ALT_MASK | Gdk::ModifierType::SUPER_MASK);
            const guint key = gdk_keyval_to_lower(keyval);
            // Ctrl+W closes; Ctrl+Shift+P toggles the picker off from inside it too.
            if ((key == GDK_KEY_w && mods == Gdk::ModifierType::CONTROL_MASK) ||
                (key == GDK_KEY_p && mods == (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::SHIFT_MASK))) {
                if (window_ && window_->get_visible()) {
                    close();
                    return true;
                }
                return false;
            }
            if (mods != Gdk::ModifierType{}) return false;
            return view->handleKey(keyval);
        },
        false);
    window_->add_controller(keys);

    auto* window = window_.get();
    if (auto target = placement(anchor)) {
        window_->signal_map().connect(
            [window, target]() { X11Window::moveTo(*window, target->first, target->second); });
    }
    window_->present();
    view->focusList();
}

std::optional<std::pair<int, int>> ProfilePickerWindowController::placement(Gtk::Window* anchor) const {
    if (!window_ || !X11Window::isX11(*window_)) return std::nullopt;
    const int width = ProfilePickerViewModel::contentWidth;
    if (anchor && anchor->get_visible()) {
        if (auto origin = X11Window::position(*anchor)) {
            const int x = origin->first + anchor->get_width() / 2 - width / 2;
            return std::make_pair(x, origin->second + topOffset);
        }
    }
    auto monitors = window_->get_display()->get_monitors();
    if (monitors->get_n_items() == 0) return std::nullopt;
    auto monitor = std::dynamic_pointer_cast<Gdk::Monitor>(monitors->get_object(0));
    if (!monitor) return std::nullopt;
    Gdk::Rectangle area;
    monitor->get_geometry(area);
    const int x = area.get_x() + area.get_width() / 2 - width / 2;
    const int y = area.get_y() + area.get_height() / 2 - windowHeight / 2 - screenRaise;
    return std::make_pair(x, y);
}

void ProfilePickerWindowController::close() {
    view_ = nullptr;
    if (!window_) return;
    window_->hide();
    // The window may be the one handling the event that closes it.
    MainQueue::async([held = std::shared_ptr<Gtk::Window>(std::move(window_))]() {});
}

}  // namespace tavrin

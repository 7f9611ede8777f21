#include "settings/views/ProfilePickerWindowController.hpp"

#include <gtkmm/button.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/label.h>

#include "platform/windows/WindowRelease.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/ApplicationKeys.hpp"
#include "ui/SecondaryWindowPlacement.hpp"
#include "settings/views/ProfilePickerView.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {

namespace {

constexpr int pickerBelowAnchorTop = 40;
constexpr int pickerAboveScreenMiddle = 100;

}  // namespace

ProfilePickerWindowController::ProfilePickerWindowController(ProfileManager& profileManager,
                                                             Glib::RefPtr<Gtk::Application> application)
    : profileManager_(profileManager), application_(std::move(application)) {}

ProfilePickerWindowController::~ProfilePickerWindowController() = default;

void ProfilePickerWindowController::show(Gtk::Window* anchor) {
    close();
    if (!anchor || !anchor->get_visible()) anchor = SecondaryWindowPlacement::activeWindow(nullptr);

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
    window_->signal_close_request().connect(
        [this]() {
            close();
            return true;
        },
        false);
    // A flat title bar with the title, once, and only the close button. A screen reader has
    // the title as the window's name: the label in the bar is not read a second time.
    auto* titlebar = Gtk::make_managed<Gtk::HeaderBar>();
    auto* title = Gtk::make_managed<Gtk::Label>(window_->get_title());
    title->add_css_class("title");
    markDecorative(*title);
    titlebar->set_title_widget(*title);
    // GTK's own close button in a title bar is never a Tab stop: the picker's own one is, so the
    // keyboard goes round the list and Close. It runs the window's close action, as GTK's does.
    // The bar shows none of GTK's window buttons (an empty button layout would do the same, but
    // GTK 4.8 reads past the end of one, and so crashes now and then as the picker opens).
    titlebar->set_show_title_buttons(false);
    auto* closeButton = Gtk::make_managed<Gtk::Button>();
    closeButton->set_icon_name("window-close-symbolic");
    closeButton->set_has_frame(false);
    closeButton->set_valign(Gtk::Align::CENTER);
    closeButton->set_tooltip_text("Close");
    setAccessibleLabel(*closeButton, "Close");
    closeButton->set_action_name("window.close");
    titlebar->pack_end(*closeButton);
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
            // The list's keys while it has the keyboard; on Close, Return presses Close. Escape
            // closes from anywhere.
            if (keyval != GDK_KEY_Escape && !view->listHasKeyboard()) return false;
            return view->handleKey(keyval);
        },
        false);
    window_->add_controller(keys);

    // Near the top of the window it came from; from the tray, a little above the screen's middle.
    SecondaryWindowPlacement::placeNearTop(*window_, anchor, pickerBelowAnchorTop, pickerAboveScreenMiddle);
    window_->present();
    view->focusList();
}

void ProfilePickerWindowController::close() {
    view_ = nullptr;
    WindowRelease::release(std::move(window_));
}

}  // namespace tavrin

#include "settings/views/ProfilePickerWindowController.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>

#include "core/MainQueue.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin {

ProfilePickerWindowController& ProfilePickerWindowController::shared() {
    static ProfilePickerWindowController controller;
    return controller;
}

void ProfilePickerWindowController::show() {
    close();
    window_ = std::make_unique<Gtk::Window>();
    window_->set_title("Switch Profile");
    window_->set_default_size(320, -1);
    window_->set_hide_on_close(true);
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    list->set_margin(12);
    auto& profiles = ProfileManager::shared();
    Gtk::Button* firstOther = nullptr;
    for (const auto& profile : profiles.profiles()) {
        const bool active = profile.id == profiles.activeProfileId();
        auto* button = Gtk::make_managed<Gtk::Button>((active ? "\u2713 " : "") + profile.name);
        const std::string id = profile.id;
        button->signal_clicked().connect([this, id]() {
            if (window_) window_->hide();
            MainQueue::async([this, id]() {
                close();
                ProfileManager::shared().switchProfile(id);
            });
        });
        list->append(*button);
        if (!active && !firstOther) firstOther = button;
    }
    window_->set_child(*list);
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape) return false;
            if (window_) window_->hide();
            return true;
        },
        false);
    window_->add_controller(keys);
    window_->present();
    // Return switches to the next profile at once.
    if (firstOther) firstOther->grab_focus();
}

void ProfilePickerWindowController::close() {
    if (!window_) return;
    window_->hide();
    MainQueue::async([held = std::shared_ptr<Gtk::Window>(std::move(window_))]() {});
}

}  // namespace tavrin

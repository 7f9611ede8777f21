/*
 * Keeps the switch at the model's value: user flips go to onFlip_, and sync writes the model's
 * answer back with syncing_ set, so the change handler stays quiet.
 */
#include "settings/views/SettingsSwitch.hpp"

#include "settings/views/SettingsPaneParts.hpp"

namespace tavrin {

SettingsSwitch::SettingsSwitch(const std::string& label, std::function<void(bool requested)> onFlip)
    : onFlip_(std::move(onFlip)) {
    set_valign(Gtk::Align::CENTER);
    setAccessibleLabel(*this, label);
    property_active().signal_changed().connect([this]() {
        if (syncing_ || !onFlip_) return;
        flipping_ = true;
        onFlip_(get_active());
        flipping_ = false;
    });
}

void SettingsSwitch::sync(bool value) {
    // Called from inside onFlip_, the value waits for a later main-loop turn, after the switch's
    // own change has finished.
    if (flipping_) {
        MainQueue::async(lifetime_.wrap([this, value]() { show(value); }));
        return;
    }
    show(value);
}

void SettingsSwitch::show(bool value) {
    syncing_ = true;
    set_active(value);
    set_state(value);
    syncing_ = false;
}

}  // namespace tavrin

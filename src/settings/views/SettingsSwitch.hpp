#pragma once

#include <functional>
#include <string>

#include <gtkmm/switch.h>

#include "core/MainQueue.hpp"

namespace tavrin {

// A switch that shows a model's value and hands a flip to the model instead of keeping it:
// it stays where the model puts it (`sync`), so a change that fails shows as no change.
class SettingsSwitch : public Gtk::Switch {
public:
    // `label` is the accessible name (the row's title); the switch shows no text itself.
    SettingsSwitch(const std::string& label, std::function<void(bool requested)> onFlip);
    // Shows `value` without calling back. Asked for while a flip is being handed over, it
    // follows once the switch has finished its own change.
    void sync(bool value);

private:
    void show(bool value);

    std::function<void(bool)> onFlip_;
    bool syncing_ = false;
    bool flipping_ = false;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin

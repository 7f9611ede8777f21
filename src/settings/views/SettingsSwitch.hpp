#pragma once

#include <functional>
#include <string>

#include <gtkmm/switch.h>

namespace tavrin {

// A switch that shows a model's value and hands a flip to the model instead of keeping it:
// it stays where the model puts it (`sync`), so a change that fails shows as no change.
class SettingsSwitch : public Gtk::Switch {
public:
    // `label` is the accessible name (the row's title); the switch shows no text itself.
    SettingsSwitch(const std::string& label, std::function<void(bool requested)> onFlip);
    // Shows `value` without calling back.
    void sync(bool value);

private:
    std::function<void(bool)> onFlip_;
    bool syncing_ = false;
};

}  // namespace tavrin

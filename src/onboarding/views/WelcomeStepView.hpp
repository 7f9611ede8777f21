#pragma once

#include <string>

#include <gtkmm/box.h>

namespace tavrin {

// The first onboarding page: the application's icon, what it is, and where its tray icon sits;
// on a desktop without a tray, how to open it instead (the hot key, or a key bound to
// `tavrin --toggle` in the desktop's settings).
class WelcomeStepView : public Gtk::Box {
public:
    WelcomeStepView(bool trayHostPresent, const std::string& hotKey);
};

}  // namespace tavrin

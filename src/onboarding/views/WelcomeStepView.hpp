#pragma once

#include <gtkmm/box.h>

namespace tavrin {

// The first onboarding page: the application's icon, what it is, and where its tray icon sits.
class WelcomeStepView : public Gtk::Box {
public:
    WelcomeStepView();
};

}  // namespace tavrin

#pragma once

#include <gtkmm/box.h>

namespace tavrin {

// The last onboarding page: ready to start, and the six main features in two columns.
class CompletionStepView : public Gtk::Box {
public:
    CompletionStepView();
};

}  // namespace tavrin

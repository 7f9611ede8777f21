#include "ui/FailureAlert.hpp"

#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>

namespace tavrin {

namespace {

constexpr int maximumWidthChars = 50;

}  // namespace

std::unique_ptr<Gtk::MessageDialog> FailureAlert::make(const std::string& message, bool modal) {
    auto alert =
        std::make_unique<Gtk::MessageDialog>(message, false, Gtk::MessageType::ERROR, Gtk::ButtonsType::OK, modal);
    alert->set_title("Tavrin");
    for (auto* child = alert->get_message_area()->get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(child)) {
            label->set_wrap(true);
            label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
            label->set_max_width_chars(maximumWidthChars);
        }
    }
    alert->set_hide_on_close(true);
    // The alert owns its signal, so it outlives every answer it hears.
    alert->signal_response().connect([shown = alert.get()](int) { shown->hide(); });
    return alert;
}

}  // namespace tavrin

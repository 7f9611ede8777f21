#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm/window.h>

#include "platform/windows/OwnWindows.hpp"

namespace tavrin {
namespace {

// One window over the presentation, directly or through others.
struct Over {
    const char* name;
    const char* parent;  // "" for the presentation itself
    bool modal;
    bool closes;  // as the presentation goes
};

// As the presentation goes, its sheets and alerts close (a sheet's alert before the sheet), as
// their own Cancel does; a window it carries without holding it back (Settings) stays, set free,
// and so does everything over that window, transient for it as before: Settings' New Profile
// sheet keeps the name the user typed.
TEST(OwnWindowsTest, TheOwnerTakesOnlyTheModalWindowsItHoldsBack) {
    const std::vector<Over> windows = {
        {"sheet", "", true, true},
        {"sheet's alert", "sheet", true, true},
        {"window over the sheet", "sheet", false, false},
        {"Settings", "", false, false},
        {"Settings' sheet", "Settings", true, false},
        {"Settings' sheet's alert", "Settings' sheet", true, false},
        {"window over Settings", "Settings", false, false},
    };
    Gtk::Window presentation;
    presentation.set_title("presentation");
    presentation.present();
    std::map<std::string, std::unique_ptr<Gtk::Window>> made;
    std::vector<std::string> closed;
    for (const auto& over : windows) {
        auto window = std::make_unique<Gtk::Window>();
        window->set_title(over.name);
        window->set_modal(over.modal);
        window->set_transient_for(*over.parent ? *made.at(over.parent) : presentation);
        // Closed, it goes off screen, as the program's sheets do.
        window->signal_close_request().connect(
            [&closed, name = std::string(over.name), raw = window.get()]() {
                closed.push_back(name);
                raw->set_visible(false);
                return true;
            },
            false);
        window->present();
        made.emplace(over.name, std::move(window));
    }

    OwnWindows::beforeOwnerGoes(presentation);

    EXPECT_EQ(closed, (std::vector<std::string>{"sheet's alert", "sheet"}));
    for (const auto& over : windows) {
        SCOPED_TRACE(over.name);
        const Gtk::Window& window = *made.at(over.name);
        EXPECT_EQ(window.get_visible(), !over.closes);
        if (*over.parent) {
            EXPECT_EQ(window.get_transient_for(), made.at(over.parent).get());
        } else {
            // Nothing stays transient for a window that goes.
            EXPECT_EQ(window.get_transient_for(), nullptr);
        }
    }
    for (auto& [name, window] : made) window->set_visible(false);
}

}  // namespace
}  // namespace tavrin

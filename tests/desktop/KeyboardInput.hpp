#pragma once

#include <string>

#include <glib.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "support/MainLoop.hpp"

namespace tavrin::testing {

// Keys as a keyboard sends them ("ctrl+alt+j"), to the window that has the X focus.
inline void pressKeys(const std::string& keys) {
    const std::string command = "xdotool key --clearmodifiers " + keys;
    ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr));
}

// `window` on screen with the keyboard (the test display has no window manager), once GTK says
// it has it.
inline void giveKeyboardTo(Gtk::Window& window) {
    using namespace std::chrono_literals;
    window.present();
    ASSERT_TRUE(runMainLoopUntil([&] { return window.get_mapped(); }));
    const std::string command =
        "xdotool search --sync --name '^" + std::string(window.get_title()) + "$' windowfocus --sync";
    g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(runMainLoopUntil([&] { return window.is_active(); }, 5s));
}

}  // namespace tavrin::testing

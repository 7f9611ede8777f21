#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavrin::testing {

// What the desktop tests do on the X display as a user's session would: run a tool (xdotool),
// find windows by title and photograph the screen.

// Runs a command to its end; its standard output (empty when it could not start).
std::string runCommand(const std::vector<std::string>& argv);
// The windows on the screen whose title matches the regular expression, as xdotool ids: shown
// and at least partly on the screen (the program draws one window off every monitor once after
// launch, mapped under its usual title, and no user sees it).
std::vector<std::string> windowsNamed(const std::string& name);
// Where a window's content is on the screen and its size, as xwininfo reports them (xdotool
// counts a window manager's frame twice), inside GTK's own frame extents when it draws them.
struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};
WindowGeometry windowGeometry(const std::string& window);
// The frame a user sees: the content's geometry with the window manager's frame around it (its
// _NET_FRAME_EXTENTS), title bar included.
WindowGeometry frameGeometry(const std::string& window);
// The window a window is transient for (its WM_TRANSIENT_FOR), as an xdotool id; empty when none.
std::string transientFor(const std::string& window);
// The window that has the keyboard, as an xdotool id.
std::string focusedWindow();
// The whole X screen as a PNG.
bool saveScreenshot(const std::filesystem::path& file);

}  // namespace tavrin::testing

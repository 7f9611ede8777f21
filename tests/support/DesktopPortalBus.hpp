#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gio/gio.h>

namespace tavrin::testing {

// A session bus of the test's own that starts the desktop's real portal on demand, as a user's
// session does: xdg-desktop-portal with its GTK backend (xdg-desktop-portal-gtk), the permission
// store and the accessibility bus, in a GNOME-like environment of their own (XDG_CURRENT_DESKTOP,
// their own runtime, data and config folders). While it lives, this process and every program
// it starts use this bus. Without the portal installed, `running()` is false and `why()` tells.
class DesktopPortalBus {
public:
    DesktopPortalBus();
    ~DesktopPortalBus();
    DesktopPortalBus(const DesktopPortalBus&) = delete;
    DesktopPortalBus& operator=(const DesktopPortalBus&) = delete;

    bool running() const { return process_ != nullptr; }
    const std::string& why() const { return why_; }

private:
    void start();

    std::filesystem::path folder_;
    GSubprocess* process_ = nullptr;
    std::optional<std::string> formerAddress_;
    std::string why_;
};

// The windows on the screen titled `title` (a regular expression) whose process runs `program`
// (the file name of its executable, as "xdg-desktop-portal-gtk"), as xdotool ids.
std::vector<std::string> windowsOfProgram(const std::string& title, const std::string& program);

}  // namespace tavrin::testing

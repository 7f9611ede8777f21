#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include <glib.h>

#include "app/MenuBarManager.hpp"
#include "platform/desktop/DesktopSettingsOpener.hpp"
#include "platform/permissions/PermissionManager.hpp"
#include "platform/tray/StatusNotifierItem.hpp"
#include "core/UserDefaults.hpp"
#include "support/TempXdg.hpp"

namespace tavrin::testing {

class FakePermissionStatus : public PermissionStatusSource {
public:
    bool trusted = true;
    MicrophoneStatus microphone = MicrophoneStatus::authorized;
    bool isAccessibilityTrusted() override { return trusted; }
    MicrophoneStatus microphoneStatus() override { return microphone; }
    void requestMicrophoneAccess(std::function<void(bool)> done) override { done(true); }
};

// A home of its own, and a MenuBarManager over it with a real tray item on the session bus.
class DesktopFixture {
public:
    // The pointer goes to the screen's far corner first, where no window of these tests opens:
    // with no window manager on the display, X gives the keyboard to whatever window is under
    // the pointer when the focused one goes, and an earlier test may have left the pointer over
    // the place these windows open.
    DesktopFixture() {
        gchar* size = nullptr;
        int width = 0, height = 0;
        if (g_spawn_command_line_sync("xdotool getdisplaygeometry", &size, nullptr, nullptr, nullptr) && size &&
            std::sscanf(size, "%d %d", &width, &height) == 2) {
            const std::string move = "xdotool mousemove " + std::to_string(width - 1) + " " + std::to_string(height - 1);
            g_spawn_command_line_sync(move.c_str(), nullptr, nullptr, nullptr, nullptr);
        }
        g_free(size);
    }

    TempXdg home;
    FakePermissionStatus status;
    DesktopSettingsOpener opener;
    PermissionManager permissions{nullptr, status, opener};
    std::unique_ptr<MenuBarManager> manager =
        std::make_unique<MenuBarManager>(nullptr, permissions, []() { return std::make_unique<StatusNotifierItem>(); });

    UserDefaults& defaults() { return UserDefaults::standard(); }
    StatusNotifierItem* item() { return static_cast<StatusNotifierItem*>(manager->statusItem()); }
};

}  // namespace tavrin::testing

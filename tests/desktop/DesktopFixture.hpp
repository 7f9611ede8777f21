#pragma once

#include <memory>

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

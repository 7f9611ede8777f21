#pragma once

#include "platform/permissions/PermissionStatusSource.hpp"

namespace tavrin {

// The Linux desktop's answers. Pasting goes through WebKit's editing commands, so no
// accessibility trust is needed: the process counts as trusted. The microphone is handled by
// WebKit's user-media permission requests, granted to the Gemini origin, so it counts as
// authorised.
class DesktopPermissionStatus : public PermissionStatusSource {
public:
    bool isAccessibilityTrusted() override { return true; }
    MicrophoneStatus microphoneStatus() override { return MicrophoneStatus::authorized; }
    void requestMicrophoneAccess(std::function<void(bool granted)> done) override;
};

}  // namespace tavrin

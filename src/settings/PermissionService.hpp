#pragma once

#include <functional>

namespace tavrin {

// What the settings need to know and ask about the program's two permissions: the hot key's
// (accessibility) and the microphone's. The platform's permission manager implements it.
class PermissionService {
public:
    virtual ~PermissionService() = default;

    virtual bool isAccessibilityTrusted() = 0;
    virtual bool isMicrophoneAuthorized() = 0;
    // Whether trusted; when not, the desktop's settings are opened.
    virtual bool requestAccessibilityPermission() = 0;
    // Asks when the answer is not known yet; `done` hears it on the main thread.
    virtual void requestMicrophonePermission(std::function<void(bool granted)> done) = 0;
    virtual void openMicrophoneSettings() = 0;
};

}  // namespace tavrin
